// Files by number over real host files: positioned and continuing reads,
// short reads, the length, the file made when none exists, error numbers.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <numeric>

#include "pc/simulated/simulated_pc.h"
#include "runtime/runtime.h"
#include "tests/runtime/drives_in_folder.h"

namespace leafwell {
namespace {

constexpr uint16_t kAccessDenied = 5;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    std::vector<uint8_t> bytes(100);
    std::iota(bytes.begin(), bytes.end(), 0);
    dir_.Write("DATA.BIN", bytes);
  }

  ScratchFolder dir_;
  SimulatedPc pc_{DrivesIn(dir_)};
  Runtime runtime_{pc_};
};

TEST_F(FilesTest, PositionedReadThenContinuingReads) {
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadWrite);
  ASSERT_EQ(runtime_.ErrorNumber(), 0);
  std::array<uint8_t, 5> record{};
  EXPECT_EQ(runtime_.ReadAt(1, 10, record.data(), 5), 5);
  EXPECT_EQ(record, (std::array<uint8_t, 5>{10, 11, 12, 13, 14}));
  EXPECT_EQ(runtime_.ReadNext(1, record.data(), 3), 3);
  EXPECT_EQ(record, (std::array<uint8_t, 5>{15, 16, 17, 13, 14}));
  EXPECT_EQ(runtime_.ReadAt(1, 0, record.data(), 1), 1);
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
}

TEST_F(FilesTest, ShortReadLeavesTheRestOfTheRecord) {
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadOnly);
  std::array<uint8_t, 8> record;
  record.fill(0xAA);
  EXPECT_EQ(runtime_.ReadAt(1, 97, record.data(), 8), 3);
  EXPECT_EQ(record, (std::array<uint8_t, 8>{97, 98, 99, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
  // At and past the end nothing arrives, and that is no error.
  EXPECT_EQ(runtime_.ReadNext(1, record.data(), 8), 0);
  EXPECT_EQ(runtime_.ReadAt(1, 5000, record.data(), 8), 0);
  EXPECT_EQ(record[0], 97);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
}

TEST_F(FilesTest, ReadAtAnUnreachablePositionDeliversNothing) {
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadOnly);
  std::array<uint8_t, 4> record;
  record.fill(0xAA);
  runtime_.ReadAt(1, 50, record.data(), 1);
  record[0] = 0xAA;
  // A position DOS may refuse must not turn into a read from where the file stood.
  EXPECT_EQ(runtime_.ReadAt(1, 0xFFFFFFF0u, record.data(), 4), 0);
  EXPECT_EQ(record, (std::array<uint8_t, 4>{0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST_F(FilesTest, LengthKeepsThePosition) {
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadOnly);
  std::array<uint8_t, 2> record{};
  runtime_.ReadAt(1, 40, record.data(), 2);
  EXPECT_EQ(runtime_.Length(1), 100u);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
  runtime_.ReadNext(1, record.data(), 2);
  EXPECT_EQ(record, (std::array<uint8_t, 2>{42, 43}));
}

TEST_F(FilesTest, MissingFileIsCreatedEmptyAndKept) {
  runtime_.Open(2, "C:NEW.BIN", FileAccess::kReadWrite);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
  EXPECT_EQ(runtime_.Length(2), 0u);
  runtime_.Close(2);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
  ASSERT_TRUE(std::filesystem::exists(dir_.File("NEW.BIN")));
  EXPECT_EQ(std::filesystem::file_size(dir_.File("NEW.BIN")), 0u);
}

TEST_F(FilesTest, AllNumbersAtOnceAndReuseAfterClose) {
  for (uint8_t number = 1; number <= kFileCount; ++number) {
    runtime_.Open(number, "C:DATA.BIN", FileAccess::kReadOnly);
    ASSERT_EQ(runtime_.ErrorNumber(), 0) << int{number};
  }
  std::array<uint8_t, 1> record{};
  runtime_.ReadAt(3, 30, record.data(), 1);
  runtime_.ReadAt(4, 60, record.data(), 1);
  runtime_.ReadNext(3, record.data(), 1);
  EXPECT_EQ(record[0], 31);  // each number keeps its own position
  runtime_.Close(3);
  runtime_.Open(3, "C:DATA.BIN", FileAccess::kReadOnly);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
  runtime_.ReadNext(3, record.data(), 1);
  EXPECT_EQ(record[0], 0);
}

TEST_F(FilesTest, ReadOnlyFileRefusesWriteAccessOnly) {
  std::filesystem::permissions(dir_.File("DATA.BIN"), std::filesystem::perms::owner_read);
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadWrite);
  EXPECT_EQ(runtime_.ErrorNumber(), kAccessDenied);
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadOnly);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
  EXPECT_EQ(runtime_.Length(1), 100u);
}

TEST_F(FilesTest, FailedOpenGivesTheDosErrorAndLeavesTheNumberClosed) {
  std::filesystem::create_directory(dir_.File("SUB"));
  const std::string directory = dir_.File("SUB");
  runtime_.Open(1, directory.c_str(), FileAccess::kReadWrite);
  EXPECT_EQ(runtime_.ErrorNumber(), kAccessDenied);
  runtime_.Length(1);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);

  // Neither the open nor the create that follows it can reach a missing
  // directory, and nothing is made on the way.
  const std::string nowhere = dir_.File("NODIR/FILE.BIN");
  runtime_.Open(1, nowhere.c_str(), FileAccess::kReadWrite);
  EXPECT_NE(runtime_.ErrorNumber(), 0);
  runtime_.Length(1);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("NODIR")));
}

TEST_F(FilesTest, BadFileNumbersAreRefused) {
  std::array<uint8_t, 1> record{0xAA};
  runtime_.Open(0, "C:DATA.BIN", FileAccess::kReadOnly);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
  runtime_.Open(kFileCount + 1, "C:DATA.BIN", FileAccess::kReadOnly);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
  EXPECT_EQ(runtime_.ReadAt(2, 0, record.data(), 1), 0);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
  EXPECT_EQ(record[0], 0xAA);
  runtime_.Close(2);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
  // An open number is not opened over.
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadOnly);
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadOnly);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
  // Each operation starts afresh.
  EXPECT_EQ(runtime_.ReadNext(1, record.data(), 1), 1);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
  runtime_.Close(1);
  runtime_.ReadNext(1, record.data(), 1);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
}

}  // namespace
}  // namespace leafwell

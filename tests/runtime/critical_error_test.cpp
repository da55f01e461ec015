// The interrupt 24h handler: its vector, what a disk fault leaves in the
// error number, and putting the old vector back.
#include <gtest/gtest.h>

#include <array>

#include "pc/simulated/simulated_pc.h"
#include "runtime/runtime.h"
#include "tests/runtime/drives_in_folder.h"

namespace leafwell {
namespace {

constexpr uint8_t kVector = 0x24;

bool operator==(FarAddress a, FarAddress b) {
  return a.segment == b.segment && a.offset == b.offset;
}

class CriticalErrorTest : public ::testing::Test {
 protected:
  CriticalErrorTest() {
    dir_.Write("DATA.BIN", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    dos_vector_ = pc_.DosGetVector(kVector);
  }

  ScratchFolder dir_;
  SimulatedPc pc_{DrivesIn(dir_)};
  Runtime runtime_{pc_};
  FarAddress dos_vector_{};
};

TEST_F(CriticalErrorTest, InstallPointsTheVectorAwayAndRemovePutsItBack) {
  runtime_.InstallCriticalErrorHandler();
  const FarAddress ours = pc_.DosGetVector(kVector);
  EXPECT_FALSE(ours == dos_vector_);
  // A second installation must not save our own entry as "the old vector".
  runtime_.InstallCriticalErrorHandler();
  EXPECT_TRUE(pc_.DosGetVector(kVector) == ours);
  runtime_.RemoveCriticalErrorHandler();
  EXPECT_TRUE(pc_.DosGetVector(kVector) == dos_vector_);
  // Removing again, or without an installation, leaves the vector alone.
  const FarAddress other{0x1234, 0x5678};
  pc_.DosSetVector(kVector, other);
  runtime_.RemoveCriticalErrorHandler();
  EXPECT_TRUE(pc_.DosGetVector(kVector) == other);
  Runtime fresh(pc_);
  fresh.RemoveCriticalErrorHandler();
  EXPECT_TRUE(pc_.DosGetVector(kVector) == other);
}

TEST_F(CriticalErrorTest, ReinstallAfterRemoveSavesTheVectorOfThatTime) {
  runtime_.InstallCriticalErrorHandler();
  runtime_.RemoveCriticalErrorHandler();
  const FarAddress other{0x2000, 0x0010};
  pc_.DosSetVector(kVector, other);
  runtime_.InstallCriticalErrorHandler();
  runtime_.RemoveCriticalErrorHandler();
  EXPECT_TRUE(pc_.DosGetVector(kVector) == other);
}

TEST_F(CriticalErrorTest, FaultDuringReadsLeavesErrorNumber71) {
  runtime_.InstallCriticalErrorHandler();
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadWrite);
  ASSERT_EQ(runtime_.ErrorNumber(), 0);
  std::array<uint8_t, 4> record;
  record.fill(0xAA);

  pc_.InjectCriticalError();
  EXPECT_EQ(runtime_.ReadAt(1, 2, record.data(), 4), 0);
  EXPECT_EQ(runtime_.ErrorNumber(), kCriticalErrorNumber);
  EXPECT_EQ(record, (std::array<uint8_t, 4>{0xAA, 0xAA, 0xAA, 0xAA}));

  pc_.InjectCriticalError();
  runtime_.ReadNext(1, record.data(), 4);
  EXPECT_EQ(runtime_.ErrorNumber(), kCriticalErrorNumber);

  // The next operation starts with a clean error number.
  EXPECT_EQ(runtime_.ReadAt(1, 2, record.data(), 4), 4);
  EXPECT_EQ(runtime_.ErrorNumber(), 0);
  EXPECT_EQ(record, (std::array<uint8_t, 4>{3, 4, 5, 6}));
}

TEST_F(CriticalErrorTest, FaultDuringOpenLeaves71AndNothingOpen) {
  runtime_.InstallCriticalErrorHandler();
  pc_.InjectCriticalError();
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadWrite);
  EXPECT_EQ(runtime_.ErrorNumber(), kCriticalErrorNumber);
  runtime_.Length(1);
  EXPECT_EQ(runtime_.ErrorNumber(), kInvalidHandleError);
}

TEST_F(CriticalErrorTest, FaultDuringOpenOfAMissingFileCreatesNothing) {
  runtime_.InstallCriticalErrorHandler();
  pc_.InjectCriticalError();
  runtime_.Open(1, "C:NEW.BIN", FileAccess::kReadWrite);
  EXPECT_EQ(runtime_.ErrorNumber(), kCriticalErrorNumber);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("NEW.BIN")));
}

TEST_F(CriticalErrorTest, WithoutTheHandlerTheFaultIsDosOwnFailure) {
  pc_.InjectCriticalError();
  runtime_.Open(1, "C:DATA.BIN", FileAccess::kReadWrite);
  EXPECT_NE(runtime_.ErrorNumber(), 0);
  EXPECT_NE(runtime_.ErrorNumber(), kCriticalErrorNumber);
}

}  // namespace
}  // namespace leafwell

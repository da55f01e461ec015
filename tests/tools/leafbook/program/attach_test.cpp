// attach moves a book between programs of different sizes, and every stored
// position moves with it.
#include <gtest/gtest.h>

#include "book/book_reader.h"
#include "book/records.h"
#include "leafbook_test_support.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/program/relocate.h"
#include "tools/leafbook/program/unpack.h"
#include "tools/leafbook/render/screen_capture.h"

namespace leafwell {
namespace {

constexpr char kSource[] =
    "= One\n[two](Two) and [three](Three)\n= Two\n@next\n*two*\n= Three\n[one](One)\n";

std::string Unpacked(const std::vector<uint8_t>& file) {
  const BookReadResult read = ReadBook(file);
  EXPECT_TRUE(read.book) << read.error;
  return read.book ? UnpackBook(*read.book, std::nullopt).source : "";
}

class Attach : public testing::TestWithParam<size_t> {};

TEST_P(Attach, RelocatesEveryPosition) {
  ScratchFolder folder;
  const std::vector<uint8_t> small = StandInViewer(1500, 0x21);
  const Built built = BuildText(folder, kSource, small);
  ASSERT_TRUE(built.ok) << built.Messages();

  const std::vector<uint8_t> other = StandInViewer(GetParam(), 0x77);
  std::vector<uint8_t> moved;
  std::string error;
  ASSERT_TRUE(RelocateBook(built.file, other, moved, error)) << error;

  // The program part is the other program, the book bytes follow it.
  ASSERT_EQ(moved.size(), other.size() + built.file.size() - small.size());
  EXPECT_TRUE(std::equal(other.begin(), other.end(), moved.begin()));
  const BookReadResult read = ReadBook(moved);
  ASSERT_TRUE(read.book) << read.error;
  EXPECT_EQ(read.book->trailer.header_position, other.size());
  Diagnostics diagnostics;
  CheckBook(*read.book, "moved", diagnostics);
  EXPECT_FALSE(diagnostics.has_errors());
  EXPECT_EQ(Unpacked(moved), Unpacked(built.file));

  // Built onto the other program directly, the book is byte for byte the same.
  const Built direct = BuildText(folder, kSource, other);
  std::vector<uint8_t> direct_book(direct.file.begin() + static_cast<long>(other.size()),
                                   direct.file.end());
  std::vector<uint8_t> moved_book(moved.begin() + static_cast<long>(other.size()), moved.end());
  EXPECT_TRUE(direct_book == moved_book);
}

INSTANTIATE_TEST_SUITE_P(ProgramSizes, Attach, testing::Values(200, 1500, 70000));

// The viewer shows page 1 of a book whose page count is 0 or below; that
// page moves with the book, so the moved book shows the same screen.
TEST(Attach, APageCountBelowOneStillMovesPage1) {
  ScratchFolder folder;
  const Built built = BuildText(folder, kSource, StandInViewer(1000));
  ASSERT_TRUE(built.ok) << built.Messages();
  const uint32_t header =
      DecodeTrailer(built.file.data() + built.file.size() - kTrailerSize).header_position;
  for (const int16_t count : {0, -1, -32768}) {
    std::vector<uint8_t> file = built.file;
    WriteU16(file.data() + header + 50, static_cast<uint16_t>(count));
    std::vector<uint8_t> moved;
    std::string error;
    ASSERT_TRUE(RelocateBook(file, StandInViewer(300), moved, error)) << count << ": " << error;
    std::vector<uint16_t> before, after;
    ASSERT_TRUE(CaptureScreen(file, {}, before, error)) << error;
    ASSERT_TRUE(CaptureScreen(moved, {}, after, error)) << error;
    EXPECT_EQ(after, before) << count;
    std::string characters;
    for (const uint16_t cell : after) characters += static_cast<char>(cell & 0xFF);
    EXPECT_NE(characters.find("two and three"), std::string::npos) << count;
  }
}

TEST(AttachRefuses, AFileWithoutABook) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(RelocateBook(StandInViewer(900), StandInViewer(500), out, error));
  EXPECT_NE(error.find("trailer"), std::string::npos) << error;
}

TEST(AttachRefuses, APositionInFrontOfTheBook) {
  ScratchFolder folder;
  const std::vector<uint8_t> viewer = StandInViewer(1000);
  Built built = BuildText(folder, kSource, viewer);
  ASSERT_TRUE(built.ok);
  const BookReadResult read = ReadBook(built.file);
  ASSERT_TRUE(read.book);
  // Page 2's block position now points into the program part.
  WriteU32(built.file.data() + read.book->pages[1].index_entry.start, 10);
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(RelocateBook(built.file, StandInViewer(400), out, error));
  EXPECT_NE(error.find("page 2's block position points in front of the book"), std::string::npos)
      << error;
}

}  // namespace
}  // namespace leafwell

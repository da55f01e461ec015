// Calls outside the screen's limits (rectangles from a broken book, texts
// past the page, small buffers, odd pages and modes) are clipped: nothing is
// written outside the page or the caller's buffer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "screen_rig.h"

namespace leafwell {
namespace {

// Linear address of segment B800, where page 0 of colour text memory begins. The tests take
// offsets from it, two bytes to a cell: character first, then attribute.
constexpr uint32_t kPage0 = 0xB8000;
constexpr uint32_t kPageBytes = 25 * 80 * 2;

// One call and the cells it may touch. The rectangle is an upper bound: a change outside it fails
// the test, but a cell inside it that stays the same does not.
struct LimitCase {
  const char* name;
  std::function<void(ScreenRig&)> call;
  // Bytes of page 0 the call may change: the cells inside [top..bottom] x
  // [left..right]; an empty range when nothing may change at all.
  int top, left, bottom, right;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> Text(size_t length) {
  std::vector<uint8_t> text(length);
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<uint8_t>('A' + i % 26);
  return text;
}

// An expected range of 1, 1, 0, 0 contains no row, so any changed byte on the page fails.
// DrawBoxAroundTheScreen uses it because all four sides lie at rows 0 and 26 and columns 0 and 81,
// off the page, and a box leaves its inside alone. FillRectExtremes covers the inside too, so
// there the whole page may change.
const LimitCase kCases[] = {
    {"FillRectBeforeTheScreen",
     [](ScreenRig& r) { r.screen.FillRect(-3, -3, 2, 2, 0x1F, kVisiblePage); }, 1, 1, 2, 2},
    {"FillRectPastTheScreen",
     [](ScreenRig& r) { r.screen.FillRect(24, 79, 40, 200, 0x1F, kVisiblePage); }, 24, 79, 25, 80},
    {"FillRectAllOff", [](ScreenRig& r) { r.screen.FillRect(26, 1, 30, 80, 0x1F, kVisiblePage); },
     1, 1, 0, 0},
    {"FillRectRowZero", [](ScreenRig& r) { r.screen.FillRect(0, 0, 0, 0, 0x1F, kVisiblePage); }, 1,
     1, 0, 0},
    {"FillRectReversed", [](ScreenRig& r) { r.screen.FillRect(5, 5, 3, 3, 0x1F, kVisiblePage); }, 1,
     1, 0, 0},
    {"FillRectExtremes",
     [](ScreenRig& r) { r.screen.FillRect(-32768, -32768, 32767, 32767, 0x1F, kVisiblePage); }, 1,
     1, 25, 80},
    {"RecolourRectPastTheScreen", [](ScreenRig& r) { r.screen.RecolourRect(20, 70, 99, 99, 0x4E); },
     20, 70, 25, 80},
    {"RecolourRectReversed", [](ScreenRig& r) { r.screen.RecolourRect(3, 9, 3, 8, 0x4E); }, 1, 1, 0,
     0},
    {"DrawBoxPastTheScreen",
     [](ScreenRig& r) { r.screen.DrawBox(20, 70, 30, 90, 1, 0x1F, kVisiblePage); }, 20, 70, 25, 80},
    {"DrawBoxAroundTheScreen",
     [](ScreenRig& r) { r.screen.DrawBox(0, 0, 26, 81, 2, 0x1F, kVisiblePage); }, 1, 1, 0, 0},
    {"DrawBoxExtremes",
     [](ScreenRig& r) { r.screen.DrawBox(-32768, -32768, 32767, 32767, 2, 0x1F, kVisiblePage); }, 1,
     1, 0, 0},
    {"DrawBoxFromRowZero",
     [](ScreenRig& r) { r.screen.DrawBox(0, 5, 3, 10, 1, 0x1F, kVisiblePage); }, 1, 5, 3, 10},
    {"DrawBoxFromColumnZero",
     [](ScreenRig& r) { r.screen.DrawBox(5, 0, 8, 3, 1, 0x1F, kVisiblePage); }, 5, 1, 8, 3},
    {"DrawBoxReversed", [](ScreenRig& r) { r.screen.DrawBox(5, 5, 1, 1, 2, 0x1F, kVisiblePage); },
     1, 1, 0, 0},
    {"DrawBoxOneRow", [](ScreenRig& r) { r.screen.DrawBox(25, 78, 25, 85, 1, 0x1F, kVisiblePage); },
     25, 78, 25, 80},
    {"PrintPastThePage",
     [](ScreenRig& r) {
       // Columns 70 to 80 leave 11 cells on the last row for 50 characters; the other 39 must be
       // dropped.
       r.screen.SetCursorPosition(25, 70);
       const auto text = Text(50);
       r.screen.PrintAtCursor(text.data(), 50, 0x1F);
     },
     25, 70, 25, 80},
    {"PrintLongestText",
     [](ScreenRig& r) {
       // The largest 16-bit length. As cells it is 131070 bytes, more than a 16-bit offset can
       // span, so an offset that wrapped round could come back into memory at the wrong place.
       const auto text = Text(65535);
       r.screen.PrintAtCursor(text.data(), 65535, 0x1F);
     },
     1, 1, 25, 80},
    {"PrintFromACursorOffThePage",
     [](ScreenRig& r) {
       r.screen.SetCursorPosition(40, 1);
       const auto text = Text(10);
       r.screen.PrintAtCursor(text.data(), 10, 0x1F);
     },
     1, 1, 0, 0},
    {"RestoreFromASmallBuffer",
     [](ScreenRig& r) {
       // The rectangle has 50 cells but the buffer holds three, which go to (1,79), (1,80) and
       // (2,79). The array is exactly that long, so reading a fourth would run off the heap block.
       const auto cells = std::make_unique<uint16_t[]>(3);
       for (int i = 0; i < 3; ++i) cells[i] = 0x1F41;
       r.screen.RestoreRect(1, 79, 25, 80, cells.get(), 3);
     },
     1, 79, 2, 80},
    {"RestorePastTheScreen",
     [](ScreenRig& r) {
       // Here the buffer matches the 200 by 200 rectangle in full, so the page edge is the limit
       // and not the capacity.
       std::vector<uint16_t> cells(200 * 200, 0x1F41);
       r.screen.RestoreRect(20, 70, 219, 269, cells.data(), cells.size());
     },
     20, 70, 25, 80},
    {"PageEight", [](ScreenRig& r) { r.screen.FillRect(1, 1, 25, 80, 0x1F, 8); }, 1, 1, 0, 0},
    {"PageFarAway", [](ScreenRig& r) { r.screen.DrawBox(1, 1, 25, 80, 1, 0x1F, 3000); }, 1, 1, 0,
     0},
    {"PageNegative", [](ScreenRig& r) { r.screen.FillRect(1, 1, 25, 80, 0x1F, -2); }, 1, 1, 0, 0},
};

class LimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, WritesOnlyTheClippedPartOfThePage) {
  const LimitCase& c = GetParam();
  ScreenRig rig;
  // The calls write attributes 0x1F or 0x4E, which differ from 0x07, so a stray cell on the page
  // shows up as a changed byte.
  rig.Paint('.', 0x07);
  const auto before = rig.Memory();

  c.call(rig);
  for (uint32_t at : Changes(before, rig.Memory())) {
    if (at >= 0x450 && at < 0x452) continue;  // page 0's cursor, set by the call itself
    // This must come before the row and column are worked out: the subtraction is unsigned and
    // would wrap for an address below the page.
    ASSERT_TRUE(at >= kPage0 && at < kPage0 + kPageBytes) << std::hex << at;
    // Offset 3979, for example, gives 3979 / 160 = 24, so row 25, and 3979 % 160 = 139, halved to
    // 69, so column 70. The odd offset is that cell's attribute.
    const int row = static_cast<int>((at - kPage0) / 160) + 1;
    const int column = static_cast<int>((at - kPage0) % 160 / 2) + 1;
    ASSERT_TRUE(row >= c.top && row <= c.bottom && column >= c.left && column <= c.right)
        << row << "," << column;
  }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, LimitTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LimitCase>& p) { return p.param.name; });

TEST(Limits, FramePartlyOffTheScreenDrawsWhatFalls) {
  ScreenRig rig;
  rig.Paint('.', 0x07);

  // The picture starts at row 21, column 73, so the corner at (22,75) appears one line down and
  // two cells in. The right and bottom sides, at column 90 and row 30, are cut off and not moved
  // to the page edge.
  rig.screen.DrawBox(22, 75, 30, 90, 1, 0x1F, kVisiblePage);
  EXPECT_EQ(Characters(rig, 21, 73, 25, 80),
            "........\n"
            "..┌─────\n"
            "..│.....\n"
            "..│.....\n"
            "..│.....\n");
}

TEST(Limits, FramesWithoutInnerCells) {
  ScreenRig rig;
  rig.Paint('.', 0x07);

  rig.screen.DrawBox(2, 2, 2, 6, 1, 0x1F, kVisiblePage);  // one row: the bottom glyphs win
  // The right-hand glyphs win here: the column ends as ┐, │ and ┘.
  rig.screen.DrawBox(4, 2, 6, 2, 1, 0x1F, kVisiblePage);  // one column
  rig.screen.DrawBox(4, 4, 5, 5, 1, 0x1F, kVisiblePage);  // two by two: corners only
  EXPECT_EQ(Characters(rig, 1, 1, 7, 7),
            ".......\n"
            ".└───┘.\n"
            ".......\n"
            ".┐.┌┐..\n"
            ".│.└┘..\n"
            ".┘.....\n"
            ".......\n");
}

TEST(Limits, TextStopsAtTheLastCell) {
  ScreenRig rig;
  rig.Paint('.', 0x07);
  // Five cells remain, so '6' and '7' are dropped without wrapping or scrolling. The sixth
  // character would have landed on the byte checked last.
  rig.screen.SetCursorPosition(25, 76);
  const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7'};

  rig.screen.PrintAtCursor(text, 7, 0x1F);
  EXPECT_EQ(Characters(rig, 25, 74, 25, 80), "..12345\n");
  EXPECT_EQ(rig.pc.memory()[kPage0 + kPageBytes], 0x20);  // the blank gap after the page
}

TEST(Limits, SmallBufferTakesOnlyWhatFits) {
  ScreenRig rig;
  rig.PaintPattern();
  // Exactly the stated capacity on the heap, so that a write past it is an
  // AddressSanitizer report.
  auto cells = std::make_unique<uint16_t[]>(100);

  // The buffer fills row by row: indexes 0 to 79 hold row 1 and 80 to 99 hold the first 20 cells
  // of row 2.
  rig.screen.SaveRect(1, 1, 25, 80, cells.get(), 100);
  EXPECT_EQ(cells[0], rig.Cell(1, 1));
  EXPECT_EQ(cells[79], rig.Cell(1, 80));
  EXPECT_EQ(cells[99], rig.Cell(2, 20));

  // Blanking the page first tells restored cells from untouched ones: (2,20) comes back, while
  // (2,21) has no saved value and stays blank.
  rig.Paint(' ', 0x00);
  rig.screen.RestoreRect(1, 1, 25, 80, cells.get(), 100);
  EXPECT_EQ(rig.Cell(2, 20), cells[99]);
  EXPECT_EQ(rig.Cell(2, 21), 0x0020);
}

TEST(Limits, ClippedSaveKeepsTheLayoutOfTheRectangle) {
  ScreenRig rig;
  rig.PaintPattern();
  // The filler 0xDEAD shows which slots the save skipped.
  std::vector<uint16_t> cells(9, 0xDEAD);

  // Slots are counted from the rectangle's own corner, off-screen cells included: (1,1) is at 1 *
  // 3 + 1 = 4 and (2,2) at 2 * 3 + 2 = 8. Restoring must count the same way, or cells would come
  // back shifted.
  rig.screen.SaveRect(0, 0, 2, 2, cells.data(), cells.size());
  EXPECT_EQ(cells, (std::vector<uint16_t>{0xDEAD, 0xDEAD, 0xDEAD,                  //
                                          0xDEAD, rig.Cell(1, 1), rig.Cell(1, 2),  //
                                          0xDEAD, rig.Cell(2, 1), rig.Cell(2, 2)}));

  rig.Paint(' ', 0x00);
  rig.screen.RestoreRect(0, 0, 2, 2, cells.data(), cells.size());
  EXPECT_EQ(rig.Cell(1, 1), cells[4]);
  EXPECT_EQ(rig.Cell(2, 2), cells[8]);
  EXPECT_EQ(rig.Cell(1, 3), 0x0020);
}

TEST(Limits, LastPageThatFitsIsWritten) {
  ScreenRig rig;

  // Pages count from 0, so this is the eighth; page 8 is refused in the cases above.
  rig.screen.FillRect(25, 80, 25, 80, 0x1F, 7);
  EXPECT_EQ(rig.Cell(25, 80, 7), 0x1F20);
}

TEST(Limits, WideModeIsAddressedExactly) {
  ScreenRig rig;
  rig.BiosByte(0x4A) = 132;  // a 132-column mode: the stride does not fit 8 bits
  const auto before = rig.Memory();

  // A row takes 132 * 2 = 264 bytes, so row 2 covers offsets 264 to 527. A stride cut to 8 bits
  // would be 8 and put the row inside row 1.
  rig.screen.FillRect(2, 1, 2, 132, 0x1F, kVisiblePage);
  const std::vector<uint32_t> changed = Changes(before, rig.Memory());
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.front(), kPage0 + 264 + 1);  // blanks were blank: attributes changed
  EXPECT_EQ(changed.back(), kPage0 + 2 * 264 - 1);
}

TEST(Limits, BiosWithoutARowCountHasTwentyFiveRows) {
  ScreenRig rig;
  // This byte holds the number of rows less one. Zero must be read as 25 rows, not as a single
  // row, so the fill to row 60 stops at row 25.
  rig.BiosByte(0x84) = 0;
  const auto before = rig.Memory();

  rig.screen.FillRect(1, 1, 60, 80, 0x1F, kVisiblePage);
  const std::vector<uint32_t> changed = Changes(before, rig.Memory());
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.front(), kPage0 + 1);  // blanks were blank: only attributes changed
  EXPECT_EQ(changed.back(), kPage0 + kPageBytes - 1);
}

TEST(Limits, FiftyRowScreenIsWrittenToTheBottom) {
  MachineConfig config;
  config.rows = 50;
  ScreenRig rig(config);

  // Clipping leaves one cell, at offset 49 * 160 + 158 = 7998. Offset 8000 is the first byte past
  // the 50 rows, and the attribute there must keep its 0x07.
  rig.screen.FillRect(50, 80, 99, 99, 0x1F, kVisiblePage);
  EXPECT_EQ(rig.Cell(50, 80), 0x1F20);
  EXPECT_EQ(rig.pc.memory()[kPage0 + 8000 + 1], 0x07);
}

}  // namespace
}  // namespace leafwell

// PC cells as console cells, the changed rectangle and the cursor size.
#include "host/windows/console_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace leafwell {
namespace {

TEST(ConsoleScreen, CellsKeepTheirAttributeAndShowCodePage437) {
  struct Case {
    uint16_t pc;
    char16_t character;
    uint16_t attributes;
  } const cases[] = {
      {0x1F41, u'A', 0x1F}, {0x07C9, u'╔', 0x07}, {0x70B0, u'░', 0x70},
      {0x8F01, u'☺', 0x8F}, {0x0700, u' ', 0x07}, {0xCF0D, u'♪', 0xCF},
  };
  for (const Case& c : cases) {
    const ConsoleCell cell = ToConsoleCell(c.pc);
    EXPECT_EQ(cell.character, c.character) << std::hex << c.pc;
    EXPECT_EQ(cell.attributes, c.attributes) << std::hex << c.pc;
  }
}

TEST(ConsoleScreen, StandardOutputKeepsDosControlsAndShowsTheRest) {
  EXPECT_EQ(ToConsoleText('\r'), u'\r');
  EXPECT_EQ(ToConsoleText('\n'), u'\n');
  EXPECT_EQ(ToConsoleText('\a'), u'\a');
  EXPECT_EQ(ToConsoleText('\t'), u'\t');
  EXPECT_EQ(ToConsoleText('L'), u'L');
  EXPECT_EQ(ToConsoleText(0x01), u'☺');
  EXPECT_EQ(ToConsoleText(0x81), u'ü');
}

TEST(ConsoleScreen, ChangedRectHoldsEveryChangedCell) {
  constexpr int kColumns = 5, kRows = 4;
  const std::vector<uint16_t> before(kColumns * kRows, 0x0720);
  struct Case {
    const char* name;
    std::vector<int> changed;  // cell indexes
    bool any;
    CellRect rect;
  } const cases[] = {
      {"none", {}, false, {}},
      {"one", {7}, true, {2, 1, 2, 1}},
      {"corners", {0, 19}, true, {0, 0, 4, 3}},
      {"right then left", {4, 11}, true, {1, 0, 4, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> after = before;
    for (int at : c.changed) after[at] = 0x1F41;
    CellRect rect{-1, -1, -1, -1};
    ASSERT_EQ(ChangedRect(before.data(), after.data(), kColumns, kRows, rect), c.any) << c.name;
    if (!c.any) continue;
    EXPECT_EQ(rect.left, c.rect.left) << c.name;
    EXPECT_EQ(rect.top, c.rect.top) << c.name;
    EXPECT_EQ(rect.right, c.rect.right) << c.name;
    EXPECT_EQ(rect.bottom, c.rect.bottom) << c.name;
  }
}

TEST(ConsoleScreen, CursorSizeIsItsShareOfTheCell) {
  struct Case {
    uint8_t start, end, height;
    uint32_t percent;
  } const cases[] = {
      {6, 7, 8, 25},     // the CGA underline
      {0, 7, 8, 100},    // a block
      {11, 12, 14, 15},  // the monochrome underline
      {13, 15, 16, 19},  // lines past the cell's end count as the last
      {7, 2, 8, 100},    // start below end: the split cursor, drawn whole
      {6, 7, 0, 25},     // no height known: an 8-line cell
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorPercent(c.start, c.end, c.height), c.percent)
        << int{c.start} << "-" << int{c.end} << " of " << int{c.height};
  }
}

}  // namespace
}  // namespace leafwell

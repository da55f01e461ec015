// PC cells as console cells, the changed rectangle and the cursor size.
#include "host/windows/console_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace leafwell {
namespace {

TEST(ConsoleScreen, CellsKeepTheirAttributeAndShowTheBooksCodePage) {
  struct Case {
    unsigned page;
    uint16_t pc;
    char16_t character;
    uint16_t attributes;
  } const cases[] = {
      {437, 0x1F41, u'A', 0x1F}, {437, 0x07C9, u'╔', 0x07}, {437, 0x70B0, u'░', 0x70},
      {437, 0x8F01, u'☺', 0x8F}, {437, 0x0700, u' ', 0x07}, {437, 0xCF0D, u'♪', 0xCF},
      {437, 0x1F86, u'å', 0x1F}, {866, 0x1F86, u'Ж', 0x1F}, {866, 0x07C9, u'╔', 0x07},
      {737, 0x1EE0, u'ω', 0x1E}, {852, 0x1F88, u'ł', 0x1F}, {857, 0x1F8D, u'ı', 0x1F},
  };
  for (const Case& c : cases) {
    const ConsoleCell cell = ToConsoleCell(c.pc, *FindCodePage(c.page));
    EXPECT_EQ(cell.character, c.character) << c.page << " " << std::hex << c.pc;
    EXPECT_EQ(cell.attributes, c.attributes) << c.page << " " << std::hex << c.pc;
  }
}

TEST(ConsoleScreen, StandardOutputKeepsDosControlsAndShowsTheRest) {
  const CodePage& screen = CodePage437();
  EXPECT_EQ(ToConsoleText('\r', screen), u'\r');
  EXPECT_EQ(ToConsoleText('\n', screen), u'\n');
  EXPECT_EQ(ToConsoleText('\a', screen), u'\a');
  EXPECT_EQ(ToConsoleText('\t', screen), u'\t');
  EXPECT_EQ(ToConsoleText('L', screen), u'L');
  EXPECT_EQ(ToConsoleText(0x01, screen), u'☺');
  EXPECT_EQ(ToConsoleText(0x81, screen), u'ü');
  EXPECT_EQ(ToConsoleText(0x81, *FindCodePage(866)), u'Б');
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

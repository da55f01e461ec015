// The mouse pointer around the text screen operations: which operations hide
// it, and what goes wrong on screen when one forgets to.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screen_rig.h"

namespace leafwell {
namespace {

// A rig with a driver whose inverting pointer is visible over cell (row, column).
struct PointerRig : ScreenRig {
  PointerRig() {
    int16_t result = 0;
    mouse.MouseReset(result);
    mouse.MouseSetTextPointer(kInvertColour, kInvertColour);
    mouse.MouseShow();
  }
  void PointAt(int row, int column) {
    pc.MoveMouse(static_cast<uint16_t>((column - 1) * 8), static_cast<uint16_t>((row - 1) * 8));
  }
};

struct CountCase {
  const char* name;
  std::function<void(TextScreen&)> operation;
  uint64_t pairs;  // hide and show calls the operation makes
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

uint16_t buffer[2000];
const uint8_t kText[] = {'a', 'b'};

class PointerCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(PointerCountTest, HidesAndShowsAroundExactlyTheNamedOperations) {
  PointerRig rig;
  const uint64_t hides = rig.pc.stats().mouse_hide_calls;
  const uint64_t shows = rig.pc.stats().mouse_show_calls;

  GetParam().operation(rig.screen);
  EXPECT_EQ(rig.pc.stats().mouse_hide_calls - hides, GetParam().pairs);
  EXPECT_EQ(rig.pc.stats().mouse_show_calls - shows, GetParam().pairs);
  EXPECT_TRUE(rig.pc.mouse_pointer_visible());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PointerCountTest,
    testing::Values(
        CountCase{"PrintAtCursor", [](TextScreen& s) { s.PrintAtCursor(kText, 2, 0x07); }, 1},
        CountCase{"PrintAtCursorEmpty", [](TextScreen& s) { s.PrintAtCursor(kText, 0, 0x07); }, 1},
        CountCase{"RecolourRect", [](TextScreen& s) { s.RecolourRect(1, 1, 25, 80, 0x07); }, 1},
        CountCase{"RecolourRectReversed", [](TextScreen& s) { s.RecolourRect(5, 5, 4, 4, 0x07); },
                  1},
        CountCase{"SaveRect", [](TextScreen& s) { s.SaveRect(1, 1, 25, 80, buffer, 2000); }, 1},
        CountCase{"SaveRectOffScreen",
                  [](TextScreen& s) { s.SaveRect(30, 1, 31, 80, buffer, 2000); }, 1},
        CountCase{"RestoreRect", [](TextScreen& s) { s.RestoreRect(1, 1, 2, 2, buffer, 4); }, 1},
        CountCase{"RestoreRectNoBuffer",
                  [](TextScreen& s) { s.RestoreRect(1, 1, 2, 2, buffer, 0); }, 1},
        CountCase{"FillRect", [](TextScreen& s) { s.FillRect(1, 1, 25, 80, 0x07, kVisiblePage); },
                  0},
        CountCase{"DrawBox", [](TextScreen& s) { s.DrawBox(1, 1, 25, 80, 2, 0x07, kVisiblePage); },
                  0},
        CountCase{"Cursor",
                  [](TextScreen& s) {
                    s.SetCursorPosition(3, 3);
                    s.HideCursor();
                    s.ShowCursor();
                    s.SetCursorShape(6, 7);
                    s.SetCursorState(s.GetCursorState());
                    s.ReadMemoryByte(0xB800, 0);
                  },
                  0}),
    [](const testing::TestParamInfo<CountCase>& p) { return p.param.name; });

// With the pointer over the cell, each operation writes (or reads) the cell;
// once the pointer is hidden the cell must hold what the operation meant.
// An operation that left the pointer up would lose its write when the driver
// takes the pointer down and puts back the cell it saved.
TEST(PointerOverTheCell, PrintAtCursorKeepsItsWrite) {
  PointerRig rig;
  rig.PointAt(4, 6);
  rig.screen.SetCursorPosition(4, 6);
  const uint8_t text[] = {'X'};

  rig.screen.PrintAtCursor(text, 1, 0x1E);
  rig.mouse.MouseHide();
  EXPECT_EQ(rig.Cell(4, 6), 0x1E58);
}

TEST(PointerOverTheCell, RecolourRectKeepsItsWrite) {
  PointerRig rig;
  rig.SetCell(4, 6, 0x0741);
  rig.PointAt(4, 6);

  rig.screen.RecolourRect(4, 6, 4, 6, 0x4F);
  rig.mouse.MouseHide();
  EXPECT_EQ(rig.Cell(4, 6), 0x4F41);
}

TEST(PointerOverTheCell, RestoreRectKeepsItsWrite) {
  PointerRig rig;
  rig.PointAt(4, 6);
  const uint16_t saved[] = {0x2F5A};

  rig.screen.RestoreRect(4, 6, 4, 6, saved, 1);
  rig.mouse.MouseHide();
  EXPECT_EQ(rig.Cell(4, 6), 0x2F5A);
}

TEST(PointerOverTheCell, SaveRectReadsTheCellNotThePointer) {
  PointerRig rig;
  rig.SetCell(4, 6, 0x1F41);
  rig.PointAt(4, 6);
  ASSERT_NE(rig.Cell(4, 6), 0x1F41);  // the pointer is drawn over it
  uint16_t saved[1] = {};

  rig.screen.SaveRect(4, 6, 4, 6, saved, 1);
  EXPECT_EQ(saved[0], 0x1F41);
}

TEST(PointerOverTheCell, FillRectLeavesHidingToTheCaller) {
  PointerRig rig;
  rig.PointAt(4, 6);

  rig.mouse.MouseHide();
  rig.screen.FillRect(4, 6, 4, 6, 0x3B, kVisiblePage);
  rig.screen.DrawBox(3, 5, 5, 7, 1, 0x3B, kVisiblePage);
  rig.mouse.MouseShow();
  rig.mouse.MouseHide();
  EXPECT_EQ(rig.Cell(4, 6), 0x3B20);
  EXPECT_EQ(rig.Cell(3, 5), 0x3BDA);
}

}  // namespace
}  // namespace leafwell

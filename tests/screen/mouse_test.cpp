// Mouse services against the simulated driver: detection, the text pointer
// masks, driver units to text cells, and button presses.
#include "screen/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/simulated/cell_vectors.h"
#include "screen_rig.h"

namespace leafwell {
namespace {

struct Readings {
  int16_t column = -1, row = -1, buttons = -1;
  int16_t state = -1, count = -1, x = -1, y = -1;
};

// Runs every operation once and collects what the reads gave.
Readings ExerciseAll(Mouse& mouse) {
  Readings r;
  mouse.MouseShow();
  mouse.MouseHide();
  mouse.MouseSetTextPointer(kInvertColour, kInvertColour);
  mouse.MouseGetPosition(r.column, r.row, r.buttons);
  mouse.MouseGetPresses(kLeftButton, r.state, r.count, r.x, r.y);
  return r;
}

void ExpectZeros(const Readings& r) {
  EXPECT_EQ(r.column, 0);
  EXPECT_EQ(r.row, 0);
  EXPECT_EQ(r.buttons, 0);
  EXPECT_EQ(r.state, 0);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
}

TEST(MouseReset, NoVectorMeansNoDriverCall) {
  MachineConfig config;
  config.mouse_vector_set = false;
  ScreenRig rig(config);
  int16_t result = 99;

  rig.mouse.MouseReset(result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rig.mouse.MousePresent(), 0);

  ExpectZeros(ExerciseAll(rig.mouse));
  EXPECT_EQ(rig.pc.stats().mouse_calls, 0u);
  // The cell scale is not worked out without a driver.
  EXPECT_EQ(rig.mouse.MouseCellWidth(), 0);
}

TEST(MouseReset, VectorWithoutDriverLeavesZero) {
  MachineConfig config;
  config.mouse_driver = false;
  ScreenRig rig(config);
  int16_t result = 99;

  rig.mouse.MouseReset(result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rig.mouse.MousePresent(), 0);
  EXPECT_EQ(rig.pc.stats().mouse_calls, 1u);

  ExpectZeros(ExerciseAll(rig.mouse));
  EXPECT_EQ(rig.pc.stats().mouse_calls, 1u);
}

TEST(MouseReset, DriverAnswersAndPointerStartsHidden) {
  ScreenRig rig;
  int16_t result = 0;

  rig.mouse.MouseReset(result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(rig.mouse.MousePresent(), 0xFF);
  EXPECT_FALSE(rig.pc.mouse_pointer_visible());

  rig.mouse.MouseShow();
  EXPECT_TRUE(rig.pc.mouse_pointer_visible());
  rig.mouse.MouseHide();
  EXPECT_FALSE(rig.pc.mouse_pointer_visible());
  EXPECT_EQ(rig.pc.stats().mouse_show_calls, 1u);
  EXPECT_EQ(rig.pc.stats().mouse_hide_calls, 1u);
}

struct MaskCase {
  int16_t foreground, background;
  uint16_t screen_mask, pointer_mask;
};

class TextPointerTest : public testing::TestWithParam<MaskCase> {};

TEST_P(TextPointerTest, BuildsTheMasks) {
  const MaskCase& c = GetParam();
  ScreenRig rig;
  int16_t result = 0;
  rig.mouse.MouseReset(result);

  rig.mouse.MouseSetTextPointer(c.foreground, c.background);
  EXPECT_EQ(rig.pc.mouse_screen_mask(), c.screen_mask);
  EXPECT_EQ(rig.pc.mouse_pointer_mask(), c.pointer_mask);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, TextPointerTest,
    testing::Values(MaskCase{-1, -1, 0xFFFF, 0x0000}, MaskCase{-1, -2, 0x7FFF, 0x7000},
                    MaskCase{-2, -1, 0xF7FF, 0x0700}, MaskCase{-2, -2, 0x77FF, 0x7700},
                    MaskCase{14, 1, 0x00FF, 0x1E00}, MaskCase{0, 0, 0x00FF, 0x0000},
                    // The background keeps three bits: no blink.
                    MaskCase{15, 9, 0x00FF, 0x1F00}, MaskCase{-1, 4, 0x0FFF, 0x4000},
                    MaskCase{7, -2, 0x70FF, 0x7700}));

TEST(TextPointer, InvertedPointerShowsOnScreen) {
  ScreenRig rig;
  int16_t result = 0;
  rig.mouse.MouseReset(result);
  rig.SetCell(1, 1, 0x9F41);  // 'A', bright white on blinking blue
  rig.pc.MoveMouse(0, 0);

  rig.mouse.MouseSetTextPointer(kInvertColour, kInvertColour);
  rig.mouse.MouseShow();
  // Both colours inverted, intensity and blink dropped.
  EXPECT_EQ(VisibleCells(rig.pc)[0], 0x6041);
}

struct PositionCase {
  uint8_t columns;
  uint16_t x, y;
  int16_t column, row;
};

class PositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, DriverUnitsBecomeCells) {
  const PositionCase& c = GetParam();
  MachineConfig config;
  config.columns = c.columns;
  ScreenRig rig(config);
  int16_t result = 0;
  rig.mouse.MouseReset(result);
  rig.pc.MoveMouse(c.x, c.y);

  int16_t column = 0, row = 0, buttons = -1;
  rig.mouse.MouseGetPosition(column, row, buttons);
  EXPECT_EQ(column, c.column);
  EXPECT_EQ(row, c.row);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(rig.mouse.MouseCellWidth(), c.columns == 80 ? 8 : 16);
  EXPECT_EQ(rig.mouse.MouseCellHeight(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, PositionTest,
    testing::Values(PositionCase{80, 0, 0, 1, 1}, PositionCase{80, 639, 199, 80, 25},
                    PositionCase{80, 632, 8, 80, 2}, PositionCase{80, 631, 7, 79, 1},
                    PositionCase{40, 16, 0, 2, 1}, PositionCase{40, 15, 0, 1, 1},
                    PositionCase{40, 639, 0, 40, 1}));

TEST(MouseGetPosition, ButtonsAreTheLowThreeBits) {
  ScreenRig rig;
  int16_t result = 0;
  rig.mouse.MouseReset(result);
  rig.pc.SetMouseButton(0, true);
  rig.pc.SetMouseButton(2, true);

  int16_t column = 0, row = 0, buttons = 0;
  rig.mouse.MouseGetPosition(column, row, buttons);
  EXPECT_EQ(buttons, 5);
}

TEST(MouseGetPosition, ScaleFollowsAModeChangeBetweenReads) {
  ScreenRig rig;
  int16_t result = 0;
  rig.mouse.MouseReset(result);
  rig.pc.MoveMouse(32, 0);
  int16_t column = 0, row = 0, buttons = 0;

  EXPECT_EQ(rig.info.adapter_code, 0);
  rig.mouse.MouseGetPosition(column, row, buttons);
  EXPECT_EQ(rig.info.adapter_code, 7);  // identified for the scale
  EXPECT_EQ(column, 5);

  rig.BiosByte(0x4A) = 40;  // the BIOS now reports a 40-column mode
  rig.mouse.MouseGetPosition(column, row, buttons);
  EXPECT_EQ(rig.mouse.MouseCellWidth(), 16);
  EXPECT_EQ(column, 3);
}

struct HeightCase {
  const char* name;
  uint16_t adapter_code;
  uint8_t rows;
  uint8_t dos_major;
  uint8_t height;
  uint64_t dos_calls;  // DOS is asked only when the screen qualifies
};

void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class CellHeightTest : public testing::TestWithParam<HeightCase> {};

TEST_P(CellHeightTest, SevenOnlyWhenAllFourHold) {
  const HeightCase& c = GetParam();
  MachineConfig config = ConfigFor(c.adapter_code);
  config.rows = c.rows;
  config.dos_major = c.dos_major;
  ScreenRig rig(config);
  const uint64_t calls_before = rig.pc.stats().dos_version_calls;

  rig.mouse.MouseCellScale();
  EXPECT_EQ(rig.mouse.MouseCellHeight(), c.height);
  EXPECT_EQ(rig.pc.stats().dos_version_calls - calls_before, c.dos_calls);
}

INSTANTIATE_TEST_SUITE_P(Heights, CellHeightTest,
                         testing::Values(HeightCase{"vga_50_rows_dos_10", 7, 50, 10, 7, 1},
                                         HeightCase{"vga_50_rows_dos_20", 7, 50, 20, 7, 1},
                                         HeightCase{"vga_50_rows_dos_6", 7, 50, 6, 8, 1},
                                         HeightCase{"vga_50_rows_dos_3", 7, 50, 3, 8, 1},
                                         HeightCase{"vga_43_rows_dos_10", 7, 43, 10, 8, 0},
                                         HeightCase{"vga_25_rows_dos_10", 7, 25, 10, 8, 0},
                                         HeightCase{"ega_50_rows_dos_10", 5, 50, 10, 7, 1},
                                         HeightCase{"cga_class_50_rows_dos_10", 3, 50, 10, 8, 0},
                                         HeightCase{"mono_vga_50_rows_dos_10", 6, 50, 10, 8, 0},
                                         HeightCase{"mono_ega_50_rows_dos_10", 4, 50, 10, 8, 0}),
                         [](const testing::TestParamInfo<HeightCase>& p) { return p.param.name; });

TEST(MouseGetPosition, RowsOfSevenUnits) {
  MachineConfig config;
  config.rows = 50;
  config.dos_major = 10;
  ScreenRig rig(config);
  int16_t result = 0;
  rig.mouse.MouseReset(result);
  int16_t column = 0, row = 0, buttons = 0;

  rig.pc.MoveMouse(0, 70);
  rig.mouse.MouseGetPosition(column, row, buttons);
  EXPECT_EQ(row, 11);
  rig.pc.MoveMouse(0, 69);
  rig.mouse.MouseGetPosition(column, row, buttons);
  EXPECT_EQ(row, 10);
}

TEST(MouseGetPresses, AsksTheDriversButtonAndCountsAreCleared) {
  ScreenRig rig;
  int16_t result = 0;
  rig.mouse.MouseReset(result);
  rig.pc.MoveMouse(100, 40);
  rig.pc.SetMouseButton(1, true);  // the right button
  rig.pc.SetMouseButton(1, false);
  rig.pc.MoveMouse(200, 80);
  rig.pc.SetMouseButton(1, true);
  int16_t state = -1, count = -1, x = -1, y = -1;

  rig.mouse.MouseGetPresses(kLeftButton, state, count, x, y);
  EXPECT_EQ(count, 0);  // the left button was never pressed
  EXPECT_EQ(state, 2);  // the state word covers every button

  rig.mouse.MouseGetPresses(kRightButton, state, count, x, y);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 200);  // the last press, in driver units
  EXPECT_EQ(y, 80);

  rig.mouse.MouseGetPresses(kRightButton, state, count, x, y);
  EXPECT_EQ(count, 0);

  rig.pc.SetMouseButton(1, false);
  rig.pc.SetMouseButton(1, true);
  rig.mouse.MouseGetPresses(kRightButton, state, count, x, y);
  EXPECT_EQ(count, 1);
}

TEST(MouseWheel, NotchesArriveOneStepAtATimeOnlyFromADriverWithTheExtension) {
  struct Case {
    const char* name;
    bool driver_wheel;
    bool enabled;            // MouseEnableWheel called after the reset
    std::vector<int> turns;  // host notches, each followed by one position read
    std::vector<int16_t> steps;
  };
  const Case cases[] = {
      {"down twice and up once before the steps are taken", true, true, {2, -1}, {1, 0}},
      {"notches add up across reads", true, true, {3, 0, -1}, {1, 1, 0}},
      {"a driver without the extension", false, true, {2}, {0}},
      {"the count is not asked for", true, false, {2}, {0}},
      {"more than a byte waits for the next read",
       true,
       true,
       {200, 0},
       std::vector<int16_t>(200, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineConfig config;
    config.mouse_wheel = c.driver_wheel;
    ScreenRig rig(config);
    int16_t result = 0;
    rig.mouse.MouseReset(result);
    if (c.enabled) rig.mouse.MouseEnableWheel();
    for (const int notches : c.turns) {
      rig.pc.TurnMouseWheel(notches);
      int16_t column = 0, row = 0, buttons = 0;
      rig.mouse.MouseGetPosition(column, row, buttons);
      EXPECT_EQ(buttons, 0);  // the count never shows as buttons
    }
    std::vector<int16_t> steps;
    for (size_t i = 0; i < c.steps.size(); ++i) steps.push_back(rig.mouse.MouseWheelStep());
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(rig.mouse.MouseWheelStep(), 0);
  }
}

}  // namespace
}  // namespace leafwell

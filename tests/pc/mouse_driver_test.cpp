// INT 33h: reset answers, the visibility counter, the software text pointer
// in text memory, position units and press data.
#include <gtest/gtest.h>

#include "pc/simulated/cell_vectors.h"
#include "pc/simulated/simulated_pc.h"

namespace leafwell {
namespace {

MachineConfig Config(uint8_t columns = 80, bool driver = true, uint16_t buttons = 2) {
  MachineConfig c;
  c.columns = columns;
  c.mouse_driver = driver;
  c.mouse_buttons = buttons;
  return c;
}

uint16_t Cell(SimulatedPc& pc, int row, int column) {
  return pc.ReadWord(pc.video_segment(),
                     static_cast<uint16_t>((row * pc.GetVideoState().columns + column) * 2));
}

void PutCell(SimulatedPc& pc, int row, int column, uint16_t cell) {
  pc.WriteWord(pc.video_segment(),
               static_cast<uint16_t>((row * pc.GetVideoState().columns + column) * 2), cell);
}

TEST(MouseReset, AnswersWithAndWithoutADriver) {
  struct Case {
    bool driver;
    uint16_t buttons;
    uint16_t status, answered_buttons;
  } cases[] = {{true, 2, 0xFFFF, 2}, {true, 3, 0xFFFF, 3}, {false, 2, 0x0000, 0}};
  for (const Case& c : cases) {
    SimulatedPc pc(Config(80, c.driver, c.buttons));
    const MouseResetAnswer a = pc.MouseResetDriver();
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.buttons, c.answered_buttons);
    EXPECT_EQ(pc.stats().mouse_calls, 1u);
  }
}

TEST(MouseReset, HidesCentresClearsAndSetsDefaultMasks) {
  struct Case {
    uint8_t columns;
    uint16_t x, y;
  } cases[] = {{80, 320, 100}, {40, 320, 100}};
  for (const Case& c : cases) {
    SimulatedPc pc(Config(c.columns));
    pc.MouseResetDriver();
    pc.MouseShowPointer();
    pc.MouseDefineTextPointer(0, 0xFFFF, 0x0000);
    pc.MoveMouse(8, 8);
    pc.SetMouseButton(0, true);
    pc.SetMouseButton(0, false);
    const std::vector<uint16_t> before_reset = CellsUnderPointer(pc);
    pc.MouseResetDriver();
    EXPECT_FALSE(pc.mouse_pointer_visible());
    EXPECT_EQ(VisibleCells(pc), before_reset);  // the pointer was taken down
    EXPECT_EQ(pc.mouse_screen_mask(), 0x77FF);
    EXPECT_EQ(pc.mouse_pointer_mask(), 0x7700);
    const MouseReading r = pc.MouseReadPosition();
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(pc.MouseReadPresses(0).count, 0);
    // One show undoes the reset's hide.
    pc.MouseShowPointer();
    EXPECT_TRUE(pc.mouse_pointer_visible());
  }
}

TEST(MouseDriver, WithoutADriverEverythingIsSilent) {
  SimulatedPc pc(Config(80, false));
  pc.MouseResetDriver();
  pc.MouseShowPointer();
  pc.MoveMouse(100, 50);
  pc.SetMouseButton(0, true);
  const std::vector<uint16_t> cells = VisibleCells(pc);
  for (uint16_t cell : cells) ASSERT_EQ(cell, 0x0720);
  const MouseReading r = pc.MouseReadPosition();
  EXPECT_EQ(r.buttons | r.x | r.y, 0);
  const MousePressReading p = pc.MouseReadPresses(0);
  EXPECT_EQ(p.state | p.count | p.x | p.y, 0);
  EXPECT_EQ(pc.stats().mouse_calls, 4u);
}

// Visibility: 's' show, 'h' hide; visible[i] after step i.
TEST(MouseDriver, VisibilityCounterCapsAtZero) {
  struct Case {
    const char* steps;
    const char* visible;
  } cases[] = {
      {"s", "1"},     {"h", "0"},       {"hs", "00"},       {"ss", "11"},
      {"ssh", "110"}, {"shhs", "1000"}, {"shhss", "10001"}, {"sssh", "1110"},
  };
  for (const Case& c : cases) {
    SimulatedPc pc;
    pc.MouseResetDriver();
    for (size_t i = 0; c.steps[i]; ++i) {
      if (c.steps[i] == 's')
        pc.MouseShowPointer();
      else
        pc.MouseHidePointer();
      EXPECT_EQ(pc.mouse_pointer_visible(), c.visible[i] == '1') << c.steps << " step " << i;
      // The pointer is in text memory exactly while it is visible.
      EXPECT_EQ(VisibleCells(pc) != CellsUnderPointer(pc), c.visible[i] == '1') << c.steps;
    }
  }
  SimulatedPc pc;
  pc.MouseShowPointer();
  pc.MouseHidePointer();
  EXPECT_EQ(pc.stats().mouse_show_calls, 1u);
  EXPECT_EQ(pc.stats().mouse_hide_calls, 1u);
}

TEST(MousePointer, IsDrawnAsCellAndScreenMaskXorPointerMask) {
  struct Case {
    uint16_t screen_mask, pointer_mask, cell, shown;
  } cases[] = {
      {0x77FF, 0x7700, 0x1E41, 0x6141},  // the viewer's inverting pointer
      {0xFFFF, 0x0000, 0x1E41, 0x1E41},  // changes nothing
      {0x00FF, 0x4F00, 0x1E41, 0x4F41},  // fixed colours
      {0x7FFF, 0x7000, 0x9F2A, 0x6F2A},
  };
  for (const Case& c : cases) {
    SimulatedPc pc;
    pc.MouseResetDriver();
    PutCell(pc, 12, 40, c.cell);  // the centre, 320/8 and 100/8
    pc.MouseDefineTextPointer(0, c.screen_mask, c.pointer_mask);
    pc.MouseShowPointer();
    EXPECT_EQ(Cell(pc, 12, 40), c.shown) << std::hex << c.screen_mask;
    EXPECT_EQ(VisibleCells(pc)[12 * 80 + 40], c.shown);
    EXPECT_EQ(CellsUnderPointer(pc)[12 * 80 + 40], c.cell);
    pc.MouseHidePointer();
    EXPECT_EQ(Cell(pc, 12, 40), c.cell);
  }
}

TEST(MousePointer, NewMasksRedrawAVisiblePointer) {
  SimulatedPc pc;
  pc.MouseResetDriver();
  PutCell(pc, 12, 40, 0x1E41);
  pc.MouseShowPointer();
  pc.MouseDefineTextPointer(0, 0x00FF, 0x4F00);
  EXPECT_EQ(Cell(pc, 12, 40), 0x4F41);
  pc.MouseHidePointer();
  EXPECT_EQ(Cell(pc, 12, 40), 0x1E41);
}

TEST(MousePointer, MovesPutTheSavedCellBack) {
  SimulatedPc pc;
  pc.MouseResetDriver();
  PutCell(pc, 0, 0, 0x1E41);
  PutCell(pc, 0, 1, 0x2F42);
  pc.MoveMouse(0, 0);
  pc.MouseShowPointer();
  EXPECT_EQ(Cell(pc, 0, 0), 0x6141);
  pc.MoveMouse(8, 0);
  EXPECT_EQ(Cell(pc, 0, 0), 0x1E41);
  EXPECT_EQ(Cell(pc, 0, 1), 0x5042);
  pc.MoveMouse(15, 7);  // same cell
  EXPECT_EQ(Cell(pc, 0, 1), 0x5042);
}

TEST(MousePointer, AWriteUnderTheVisiblePointerIsLost) {
  struct Case {
    const char* name;
    bool hide_first;
    bool then_move;  // else hide
    uint16_t after;
  } cases[] = {
      {"ForgotToHideThenMove", false, true, 0x0720},
      {"ForgotToHideThenHide", false, false, 0x0720},
      {"HidFirst", true, false, 0x1F5A},
  };
  for (const Case& c : cases) {
    SimulatedPc pc;
    pc.MouseResetDriver();
    pc.MouseShowPointer();
    if (c.hide_first) pc.MouseHidePointer();
    PutCell(pc, 12, 40, 0x1F5A);
    if (c.hide_first) pc.MouseShowPointer();
    if (c.then_move)
      pc.MoveMouse(0, 0);
    else
      pc.MouseHidePointer();
    EXPECT_EQ(Cell(pc, 12, 40), c.after) << c.name;
  }
}

TEST(MousePosition, UnitsFollowTheColumnCountAndMovesAreClamped) {
  struct Case {
    uint8_t columns;
    uint16_t x, y;
    uint16_t want_x, want_y;
    int pointer_column, pointer_row;
  } cases[] = {
      {80, 0, 0, 0, 0, 0, 0},
      {80, 639, 199, 639, 199, 79, 24},
      {80, 632, 8, 632, 8, 79, 1},
      {80, 631, 15, 631, 15, 78, 1},
      {80, 5000, 5000, 639, 199, 79, 24},
      {40, 16, 0, 16, 0, 1, 0},
      {40, 15, 0, 15, 0, 0, 0},
      {40, 639, 199, 639, 199, 39, 24},
      {40, 900, 300, 639, 199, 39, 24},
  };
  for (const Case& c : cases) {
    SimulatedPc pc(Config(c.columns));
    pc.MouseResetDriver();
    pc.MouseDefineTextPointer(0, 0x0000, 0x0E58);
    pc.MouseShowPointer();
    pc.MoveMouse(c.x, c.y);
    const MouseReading r = pc.MouseReadPosition();
    EXPECT_EQ(r.x, c.want_x) << int{c.columns} << " " << c.x;
    EXPECT_EQ(r.y, c.want_y);
    const std::vector<uint16_t> cells = VisibleCells(pc);
    EXPECT_EQ(cells[c.pointer_row * c.columns + c.pointer_column], 0x0E58)
        << int{c.columns} << " " << c.x;
  }
}

TEST(MouseButtons, PressCountsAreClearedWhenAskedAndKeepTheLastPressPosition) {
  SimulatedPc pc(Config(80, true, 3));
  pc.MouseResetDriver();
  struct Step {
    char op;  // 'm' move, 'd' down, 'u' up, 'q' query
    int button;
    uint16_t x, y;          // for 'm'; for 'q' the expected press position
    uint16_t state, count;  // for 'q'
  } steps[] = {
      {'m', 0, 16, 24, 0, 0}, {'d', 0, 0, 0, 0, 0},   {'u', 0, 0, 0, 0, 0},
      {'m', 0, 80, 40, 0, 0}, {'d', 0, 0, 0, 0, 0},   {'q', 0, 80, 40, 1, 2},
      {'q', 0, 80, 40, 1, 0}, {'d', 0, 0, 0, 0, 0},   {'q', 0, 80, 40, 1, 0},  // held: no new press
      {'d', 1, 0, 0, 0, 0},   {'q', 1, 80, 40, 3, 1}, {'u', 0, 0, 0, 0, 0},
      {'q', 0, 80, 40, 2, 0}, {'m', 0, 0, 0, 0, 0},   {'d', 2, 0, 0, 0, 0},
      {'q', 2, 0, 0, 6, 1},   {'q', 1, 80, 40, 6, 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    switch (s.op) {
      case 'm':
        pc.MoveMouse(s.x, s.y);
        break;
      case 'd':
        pc.SetMouseButton(s.button, true);
        break;
      case 'u':
        pc.SetMouseButton(s.button, false);
        break;
      case 'q': {
        const MousePressReading r = pc.MouseReadPresses(static_cast<uint16_t>(s.button));
        EXPECT_EQ(r.state, s.state) << "step " << i;
        EXPECT_EQ(r.count, s.count) << "step " << i;
        EXPECT_EQ(r.x, s.x) << "step " << i;
        EXPECT_EQ(r.y, s.y) << "step " << i;
        EXPECT_EQ(pc.MouseReadPosition().buttons, s.state) << "step " << i;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace leafwell

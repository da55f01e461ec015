// The viewer's contact with the mouse driver: detection, pointer look,
// visibility, position in text cells and button presses.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "screen/adapter.h"

namespace leafwell {

// MouseGetPresses's button numbers.
inline constexpr int16_t kLeftButton = 1;
inline constexpr int16_t kRightButton = 2;
// Button bits of a button state.
inline constexpr int16_t kLeftButtonBit = 0x01;

// MouseSetTextPointer's colour arguments besides a colour of its own: keep
// the cell's colour, or invert it (intensity and blink cleared).
inline constexpr int16_t kKeepColour = -1;
inline constexpr int16_t kInvertColour = -2;

class Mouse {
 public:
  Mouse(Pc& pc, DisplayInfo& screen_info) : pc_(pc), screen_info_(screen_info) {}

  void MouseReset(int16_t& result);
  void MouseShow();
  void MouseHide();
  void MouseSetTextPointer(int16_t foreground, int16_t background);
  void MouseGetPosition(int16_t& column, int16_t& row, int16_t& buttons);
  void MouseGetPresses(int16_t button, int16_t& state, int16_t& count, int16_t& x, int16_t& y);
  void MouseCellScale();
  // The wheel extension: asks the driver whether it reports a wheel (which
  // turns the count on); from then on every position read adds the wheel's
  // notches, and each MouseWheelStep takes one: +1 down, -1 up, 0 none.
  void MouseEnableWheel();
  int16_t MouseWheelStep();

  uint8_t MousePresent() const { return present_; }
  uint8_t MouseCellWidth() const { return cell_width_; }
  uint8_t MouseCellHeight() const { return cell_height_; }

 private:
  Pc& pc_;
  DisplayInfo& screen_info_;
  uint8_t present_ = 0;
  uint8_t cell_width_ = 0;
  uint8_t cell_height_ = 0;
  bool wheel_ = false;
  int16_t wheel_notches_ = 0;
};

}  // namespace leafwell

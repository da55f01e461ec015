// The mouse services over the interrupt 33h driver. Every operation that
// talks to the driver is silent, or gives zeros, while no driver answered.
#include "screen/mouse.h"

#include "screen/bios_data.h"

namespace leafwell {

namespace {

constexpr uint16_t kSoftwarePointer = 0;
constexpr uint16_t kButtonBits = 0x07;  // left, right, middle
constexpr uint8_t kEightyColumns = 80;
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kFirstEgaClassCode = 4;
constexpr uint8_t kFortyThreeRowsByte = 42;   // rows minus one
constexpr uint8_t kDosWithFineRows = 10;      // major version
constexpr uint16_t kWheelSignature = 0x574D;  // "WM"
constexpr uint16_t kHasWheel = 0x0001;
constexpr int16_t kMostNotches = 1000;  // a stream of notches beyond this is dropped

}  // namespace

void Mouse::MouseReset(int16_t& result) {
  if (pc_.ReadWord(kVectorTableSegment, kMouseVectorSegment) == 0) {
    result = 0;
    return;
  }
  // A vector without a driver behind it leaves the function number 0 as the
  // answer, so 0 means "none" either way.
  const uint16_t answer = pc_.MouseResetDriver().status;
  result = static_cast<int16_t>(answer);
  present_ = static_cast<uint8_t>(answer & 0xFF);
}

void Mouse::MouseShow() {
  if (present_ != 0) pc_.MouseShowPointer();
}

void Mouse::MouseHide() {
  if (present_ != 0) pc_.MouseHidePointer();
}

void Mouse::MouseSetTextPointer(int16_t foreground, int16_t background) {
  if (present_ == 0) return;
  // The driver draws (cell AND screen mask) XOR pointer mask; the character
  // byte always passes through.
  uint16_t screen_mask = 0x00FF;
  uint16_t pointer_mask = 0x0000;
  if (foreground == kKeepColour) {
    screen_mask |= 0x0F00;
  } else if (foreground == kInvertColour) {
    screen_mask |= 0x0700;
    pointer_mask |= 0x0700;
  } else {
    pointer_mask |= static_cast<uint16_t>((foreground & 0xFF) << 8);
  }
  if (background == kKeepColour) {
    screen_mask |= 0xF000;
  } else if (background == kInvertColour) {
    screen_mask |= 0x7000;
    pointer_mask |= 0x7000;
  } else {
    pointer_mask |= static_cast<uint16_t>((background & 7) << 12);
  }
  pc_.MouseDefineTextPointer(kSoftwarePointer, screen_mask, pointer_mask);
}

void Mouse::MouseCellScale() {
  if (screen_info_.adapter_code == 0) IdentifyAdapter(pc_, screen_info_);
  cell_width_ = pc_.GetVideoState().columns == kEightyColumns ? 8 : 16;
  // Drivers under DOS 10 and later (OS/2's DOS box) count 7 units per row
  // on colour screens of 44 rows or more. DOS is asked last, only when the
  // screen itself qualifies.
  const bool fine_rows = screen_info_.video_segment != kMonochromeSegment &&
                         screen_info_.adapter_code >= kFirstEgaClassCode &&
                         pc_.ReadByte(kBiosDataSegment, kBiosRowsMinusOne) > kFortyThreeRowsByte &&
                         (pc_.DosVersion() & 0xFF) >= kDosWithFineRows;
  cell_height_ = fine_rows ? 7 : 8;
}

void Mouse::MouseGetPosition(int16_t& column, int16_t& row, int16_t& buttons) {
  if (present_ == 0) {
    column = 0;
    row = 0;
    buttons = 0;
    return;
  }
  MouseCellScale();
  const MouseReading reading = pc_.MouseReadPosition();
  // The whole quotient is kept: a driver position far off the screen gives a
  // far-off cell that matches nothing, instead of wrapping onto the screen.
  const int16_t x_cell = static_cast<int16_t>(reading.x / cell_width_);
  const int16_t y_cell = static_cast<int16_t>(reading.y / cell_height_);
  column = static_cast<int16_t>(x_cell + 1);
  row = static_cast<int16_t>(y_cell + 1);
  buttons = static_cast<int16_t>(reading.buttons & kButtonBits);
  if (wheel_) {
    const int16_t notches = static_cast<int16_t>(static_cast<int16_t>(reading.buttons) >> 8);
    if (wheel_notches_ + notches <= kMostNotches && wheel_notches_ + notches >= -kMostNotches) {
      wheel_notches_ = static_cast<int16_t>(wheel_notches_ + notches);
    }
  }
}

void Mouse::MouseEnableWheel() {
  if (present_ == 0) return;
  const MouseWheelAnswer answer = pc_.MouseCheckWheel();
  wheel_ = answer.status == kWheelSignature && (answer.capabilities & kHasWheel) != 0;
}

int16_t Mouse::MouseWheelStep() {
  if (wheel_notches_ == 0) return 0;
  const int16_t step = wheel_notches_ > 0 ? 1 : -1;
  wheel_notches_ = static_cast<int16_t>(wheel_notches_ - step);
  return step;
}

void Mouse::MouseGetPresses(int16_t button, int16_t& state, int16_t& count, int16_t& x,
                            int16_t& y) {
  if (present_ == 0) {
    state = 0;
    count = 0;
    x = 0;
    y = 0;
    return;
  }
  // The driver numbers its buttons from 0.
  const MousePressReading reading = pc_.MouseReadPresses(static_cast<uint16_t>(button - 1));
  state = static_cast<int16_t>(reading.state);
  count = static_cast<int16_t>(reading.count);
  x = static_cast<int16_t>(reading.x);
  y = static_cast<int16_t>(reading.y);
}

}  // namespace leafwell

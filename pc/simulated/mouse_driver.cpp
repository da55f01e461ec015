// INT 33h functions 0, 1, 2, 3, 5 and 0Ah as the common drivers answer them,
// 11h of the wheel extension, the software text pointer drawn into text
// memory, and the host's side: pointer movement, button changes, the wheel.
#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

constexpr uint16_t kInstalled = 0xFFFF;
constexpr uint16_t kDefaultScreenMask = 0x77FF;
constexpr uint16_t kDefaultPointerMask = 0x7700;
constexpr uint16_t kCellHeight = 8;
constexpr uint16_t kSoftwarePointer = 0;
constexpr uint16_t kWheelSignature = 0x574D;  // "WM"
constexpr uint16_t kWheelFunction = 0x0011;
constexpr uint16_t kHasWheel = 0x0001;

}  // namespace

uint16_t SimulatedPc::State::MouseCellWidth() const { return Columns() <= 40 ? 16 : 8; }

void SimulatedPc::State::MouseErasePointer() {
  if (!mouse.drawn) return;
  // Puts back what was there when the pointer was drawn; a write made under
  // the visible pointer is lost, as with a real driver.
  PokeWord(mouse.drawn_at, mouse.saved_cell);
  mouse.drawn = false;
}

void SimulatedPc::State::MouseDrawPointer() {
  if (mouse.drawn || mouse.visibility < 0 || mouse.pointer_type != kSoftwarePointer) return;
  const uint32_t column = mouse.x / MouseCellWidth();
  const uint32_t row = mouse.y / kCellHeight;
  mouse.drawn_at = PageBase(ActivePage()) + (row * Columns() + column) * 2;
  mouse.saved_cell = PeekWord(mouse.drawn_at);
  PokeWord(mouse.drawn_at,
           static_cast<uint16_t>((mouse.saved_cell & mouse.screen_mask) ^ mouse.pointer_mask));
  mouse.drawn = true;
}

void SimulatedPc::State::MouseRedraw() {
  MouseErasePointer();
  MouseDrawPointer();
}

void SimulatedPc::State::MouseResetState() {
  MouseErasePointer();
  mouse.visibility = -1;
  mouse.x = static_cast<uint16_t>(Columns() * MouseCellWidth() / 2);
  mouse.y = static_cast<uint16_t>(Rows() * kCellHeight / 2);
  for (int b = 0; b < 3; ++b) {
    mouse.presses[b] = 0;
    mouse.press_x[b] = mouse.press_y[b] = 0;
  }
  mouse.wheel = 0;
  mouse.pointer_type = kSoftwarePointer;
  mouse.screen_mask = kDefaultScreenMask;
  mouse.pointer_mask = kDefaultPointerMask;
}

MouseResetAnswer SimulatedPc::MouseResetDriver() {
  State& s = *state_;
  ++s.stats.mouse_calls;
  // With no driver behind the vector AX keeps the function number, 0.
  if (!s.config.mouse_driver) return MouseResetAnswer{0, 0};
  s.MouseResetState();
  return MouseResetAnswer{kInstalled, s.config.mouse_buttons};
}

void SimulatedPc::MouseShowPointer() {
  State& s = *state_;
  ++s.stats.mouse_calls;
  ++s.stats.mouse_show_calls;
  if (!s.config.mouse_driver) return;
  if (s.mouse.visibility < 0) ++s.mouse.visibility;  // never above 0
  s.MouseDrawPointer();
}

void SimulatedPc::MouseHidePointer() {
  State& s = *state_;
  ++s.stats.mouse_calls;
  ++s.stats.mouse_hide_calls;
  if (!s.config.mouse_driver) return;
  --s.mouse.visibility;
  s.MouseErasePointer();
}

MouseReading SimulatedPc::MouseReadPosition() {
  State& s = *state_;
  ++s.stats.mouse_calls;
  if (!s.config.mouse_driver) return MouseReading{0, 0, 0};
  uint16_t buttons = s.mouse.buttons;
  if (s.mouse.wheel_reported) {
    // BH holds the count as a signed byte; what does not fit waits for the
    // next reading.
    const int taken = s.mouse.wheel < -128 ? -128 : s.mouse.wheel > 127 ? 127 : s.mouse.wheel;
    s.mouse.wheel -= taken;
    buttons = static_cast<uint16_t>(buttons | (static_cast<uint8_t>(taken) << 8));
  }
  return MouseReading{buttons, s.mouse.x, s.mouse.y};
}

MousePressReading SimulatedPc::MouseReadPresses(uint16_t button) {
  State& s = *state_;
  ++s.stats.mouse_calls;
  if (!s.config.mouse_driver) return MousePressReading{0, 0, 0, 0};
  if (button > 2) return MousePressReading{s.mouse.buttons, 0, 0, 0};
  MousePressReading reading{s.mouse.buttons, s.mouse.presses[button], s.mouse.press_x[button],
                            s.mouse.press_y[button]};
  s.mouse.presses[button] = 0;
  return reading;
}

void SimulatedPc::MouseDefineTextPointer(uint16_t type, uint16_t screen_mask,
                                         uint16_t pointer_mask) {
  State& s = *state_;
  ++s.stats.mouse_calls;
  if (!s.config.mouse_driver) return;
  s.MouseErasePointer();
  s.mouse.pointer_type = type;
  s.mouse.screen_mask = screen_mask;
  s.mouse.pointer_mask = pointer_mask;
  s.MouseDrawPointer();
}

MouseWheelAnswer SimulatedPc::MouseCheckWheel() {
  State& s = *state_;
  ++s.stats.mouse_calls;
  // A driver without the extension, or none, leaves AX as it was.
  if (!s.config.mouse_driver || !s.config.mouse_wheel) return MouseWheelAnswer{kWheelFunction, 0};
  s.mouse.wheel_reported = true;
  return MouseWheelAnswer{kWheelSignature, kHasWheel};
}

void SimulatedPc::MoveMouse(uint16_t x, uint16_t y) {
  State& s = *state_;
  s.NoteHostInput();
  const uint16_t width = static_cast<uint16_t>(s.Columns() * s.MouseCellWidth());
  const uint16_t height = static_cast<uint16_t>(s.Rows() * kCellHeight);
  s.mouse.x = x < width ? x : static_cast<uint16_t>(width - 1);
  s.mouse.y = y < height ? y : static_cast<uint16_t>(height - 1);
  // The driver's interrupt handler takes the pointer down and puts it up at
  // the new place on every movement.
  s.MouseRedraw();
}

void SimulatedPc::MoveMouseToCell(uint16_t column, uint16_t row) {
  const State& s = *state_;
  // Cells beyond the screen (a larger terminal or console) hold the pointer
  // at its edge, as the driver does.
  if (column >= s.Columns()) column = static_cast<uint16_t>(s.Columns() - 1);
  if (row >= s.Rows()) row = static_cast<uint16_t>(s.Rows() - 1);
  MoveMouse(static_cast<uint16_t>(column * s.MouseCellWidth()),
            static_cast<uint16_t>(row * kCellHeight));
}

void SimulatedPc::SetMouseButton(int button, bool down) {
  State& s = *state_;
  s.NoteHostInput();
  if (button < 0 || button > 2) return;
  const uint8_t bit = static_cast<uint8_t>(1 << button);
  const bool was_down = (s.mouse.buttons & bit) != 0;
  if (down && !was_down) {
    ++s.mouse.presses[button];
    s.mouse.press_x[button] = s.mouse.x;
    s.mouse.press_y[button] = s.mouse.y;
  }
  s.mouse.buttons = static_cast<uint8_t>(down ? s.mouse.buttons | bit : s.mouse.buttons & ~bit);
}

void SimulatedPc::TurnMouseWheel(int notches) {
  State& s = *state_;
  s.NoteHostInput();
  if (s.config.mouse_driver && s.config.mouse_wheel) s.mouse.wheel += notches;
}

bool SimulatedPc::mouse_pointer_visible() const { return state_->mouse.visibility == 0; }

uint16_t SimulatedPc::mouse_screen_mask() const { return state_->mouse.screen_mask; }

uint16_t SimulatedPc::mouse_pointer_mask() const { return state_->mouse.pointer_mask; }

}  // namespace leafwell

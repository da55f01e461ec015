#include "fuzz/viewer_script.h"

#include "keyboard/bios_keys.h"

namespace leafwell {

namespace {

// In the order of the script_byte constants, as the keyboard BIOS gives them.
KeyStroke NamedScriptKey(uint8_t b) {
  static const KeyStroke keys[16] = {
      Named(NamedKey::kTab, {}),       Named(NamedKey::kTab, {.shift = true}),
      Named(NamedKey::kEnter, {}),     ByteKey(' '),
      Named(NamedKey::kPageUp, {}),    Named(NamedKey::kPageDown, {}),
      Named(NamedKey::kUp, {}),        Named(NamedKey::kDown, {}),
      Named(NamedKey::kLeft, {}),      Named(NamedKey::kRight, {}),
      Named(NamedKey::kHome, {}),      Named(NamedKey::kEnd, {}),
      Named(NamedKey::kEscape, {}),    Named(NamedKey::kEnter, {.ctrl = true}),
      Named(NamedKey::kBackspace, {}), ByteKey(0x00),
  };
  return keys[b];
}

// The mouse driver's units per text cell on an 80-column screen.
constexpr uint16_t kCellUnits = 8;

}  // namespace

uint8_t ScriptPlayer::Operand() { return next_ < script_.size() ? script_[next_++] : 0; }

bool ScriptPlayer::PlayNext(SimulatedPc& pc) {
  if (next_ >= script_.size()) return false;
  const uint8_t b = script_[next_++];
  if (b < 0x10) {
    const KeyStroke key = NamedScriptKey(b);
    pc.PushKey(key.character, key.scan);
  } else if (b <= script_byte::kF3) {
    const KeyStroke key = Named(b == script_byte::kF1 ? NamedKey::kF1 : NamedKey::kF3, {});
    pc.PushKey(key.character, key.scan);
  } else if (b <= script_byte::kWheelUp) {
    pc.TurnMouseWheel(b == script_byte::kWheelDown ? 1 : -1);
  } else if (b < 0x80) {
    pc.PushKey(b, 0);
  } else if (b < 0xA0) {
    const uint16_t row = (b & 0x1F) % 25;
    const uint16_t column = Operand() % 80;
    pc.MoveMouse(static_cast<uint16_t>(column * kCellUnits),
                 static_cast<uint16_t>(row * kCellUnits));
  } else if (b < 0xC0) {
    const int button = (b >> 2) & 3;
    const int driver_button = button == 3 ? 0 : button;
    const int action = b & 3;
    if (action == 0 || action >= 2) pc.SetMouseButton(driver_button, true);
    if (action >= 1) pc.SetMouseButton(driver_button, false);
  } else {
    const uint8_t scan = static_cast<uint8_t>((b & 0x3F) + 0x40);
    pc.PushKey(Operand(), scan);
  }
  return true;
}

}  // namespace leafwell

#include "fuzz/viewer_script.h"

namespace leafwell {

namespace {

struct Key {
  uint8_t character, scan;
};

// In the order of the script_byte constants.
constexpr Key kNamedKeys[16] = {
    {0x09, 0x0F}, {0x00, 0x0F}, {0x0D, 0x1C}, {0x20, 0x39}, {0x00, 0x49}, {0x00, 0x51},
    {0x00, 0x48}, {0x00, 0x50}, {0x00, 0x4B}, {0x00, 0x4D}, {0x00, 0x47}, {0x00, 0x4F},
    {0x1B, 0x01}, {0x0A, 0x1C}, {0x08, 0x0E}, {0x00, 0x03},
};

// The mouse driver's units per text cell on an 80-column screen.
constexpr uint16_t kCellUnits = 8;

}  // namespace

uint8_t ScriptPlayer::Operand() { return next_ < script_.size() ? script_[next_++] : 0; }

bool ScriptPlayer::PlayNext(SimulatedPc& pc) {
  if (next_ >= script_.size()) return false;
  const uint8_t b = script_[next_++];
  if (b < 0x10) {
    pc.PushKey(kNamedKeys[b].character, kNamedKeys[b].scan);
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

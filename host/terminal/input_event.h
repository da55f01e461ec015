// What the terminal's input turns into: a key as the PC keyboard BIOS gives it
// (character byte and scan code), a mouse action at a text cell (the wheel's
// notches among them), or the
// terminal's answer to one of the start-up queries.
#pragma once

#include <cstdint>

#include "pc/simulated/plain_vector.h"

namespace leafwell {

struct InputEvent {
  enum class Kind : uint8_t {
    kKey,
    kMousePress,
    kMouseRelease,
    kMouseMove,
    kMouseWheel,        // button: kWheelUp or kWheelDown
    kKeyboardFlags,     // CSI ? flags u: the progressive keyboard protocol is spoken
    kModeReport,        // CSI ? mode ; setting $ y (DECRPM): mode in column, setting in row
    kDeviceAttributes,  // CSI ? ... c: the primary device attributes, the last answer
  };
  // Mouse buttons numbered as the PC mouse driver numbers them.
  static constexpr uint8_t kLeft = 0, kRight = 1, kMiddle = 2;
  // A release that does not say which button (the legacy mouse encoding).
  static constexpr uint8_t kAllButtons = 3;
  // One notch of the wheel.
  static constexpr uint8_t kWheelUp = 0, kWheelDown = 1;

  Kind kind = Kind::kKey;
  uint8_t character = 0;  // kKey: the BIOS character byte
  uint8_t scan = 0;       // kKey: the BIOS scan code
  uint8_t button = 0;     // kMousePress, kMouseRelease
  uint16_t column = 0;    // mouse: 1-based terminal cell
  uint16_t row = 0;

  static constexpr InputEvent Key(uint8_t character, uint8_t scan) {
    return {Kind::kKey, character, scan, 0, 0, 0};
  }
  static constexpr InputEvent Press(uint8_t button, uint16_t column, uint16_t row) {
    return {Kind::kMousePress, 0, 0, button, column, row};
  }
  static constexpr InputEvent Release(uint8_t button, uint16_t column, uint16_t row) {
    return {Kind::kMouseRelease, 0, 0, button, column, row};
  }
  static constexpr InputEvent Move(uint16_t column, uint16_t row) {
    return {Kind::kMouseMove, 0, 0, 0, column, row};
  }
  static constexpr InputEvent Wheel(uint8_t direction, uint16_t column, uint16_t row) {
    return {Kind::kMouseWheel, 0, 0, direction, column, row};
  }
  static constexpr InputEvent KeyboardFlags() { return {Kind::kKeyboardFlags, 0, 0, 0, 0, 0}; }
  static constexpr InputEvent ModeReport(uint16_t mode, uint16_t setting) {
    return {Kind::kModeReport, 0, 0, 0, mode, setting};
  }
  static constexpr InputEvent DeviceAttributes() {
    return {Kind::kDeviceAttributes, 0, 0, 0, 0, 0};
  }

  bool operator==(const InputEvent&) const = default;
};

using InputEvents = PlainVector<InputEvent>;

}  // namespace leafwell

// Readable failures for the tests and the fuzz target: InputEvent printed as
// Key(1Bh, 01h), Press(right, 3, 4), Move(5, 6). Kept out of the program so
// that it links no iostream.
#pragma once

#include <ostream>

#include "host/terminal/input_event.h"

namespace leafwell {

inline std::ostream& operator<<(std::ostream& out, const InputEvent& e) {
  static constexpr const char* kButtons[] = {"left", "right", "middle", "all"};
  const char* button = e.button < 4 ? kButtons[e.button] : "?";
  switch (e.kind) {
    case InputEvent::Kind::kKey: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      return out << "Key(" << kHex[e.character >> 4] << kHex[e.character & 15] << "h, "
                 << kHex[e.scan >> 4] << kHex[e.scan & 15] << "h)";
    }
    case InputEvent::Kind::kMousePress:
      return out << "Press(" << button << ", " << e.column << ", " << e.row << ")";
    case InputEvent::Kind::kMouseRelease:
      return out << "Release(" << button << ", " << e.column << ", " << e.row << ")";
    case InputEvent::Kind::kMouseMove:
      return out << "Move(" << e.column << ", " << e.row << ")";
    case InputEvent::Kind::kMouseWheel:
      return out << "Wheel(" << (e.button == InputEvent::kWheelDown ? "down" : "up") << ", "
                 << e.column << ", " << e.row << ")";
    case InputEvent::Kind::kKeyboardFlags:
      return out << "KeyboardFlags()";
    case InputEvent::Kind::kModeReport:
      return out << "ModeReport(" << e.column << ", " << e.row << ")";
    case InputEvent::Kind::kDeviceAttributes:
      return out << "DeviceAttributes()";
  }
  return out;
}

}  // namespace leafwell

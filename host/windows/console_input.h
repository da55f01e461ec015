// The Windows console's input records, as plain values that any host can
// build, and their translation into BIOS key codes and mouse events. The
// Windows side copies each INPUT_RECORD into these; the tests on Linux feed
// records recorded from Windows and wine.
#pragma once

#include <cstdint>

#include "codepage/code_page.h"
#include "pc/pc.h"

namespace leafwell {

// KEY_EVENT_RECORD's fields.
struct ConsoleKey {
  bool down = true;
  uint16_t repeat = 1;
  uint16_t virtual_key = 0;
  uint16_t scan = 0;  // wVirtualScanCode: the PC's set 1 make code
  char16_t character = 0;
  uint32_t control = 0;  // dwControlKeyState
};

// MOUSE_EVENT_RECORD's fields: the cell is 0-based in the screen buffer.
struct ConsoleMouse {
  int16_t column = 0, row = 0;
  uint32_t buttons = 0;  // dwButtonState
  uint32_t control = 0;
  uint32_t flags = 0;  // dwEventFlags
};

// The documented values of the Win32 console API that the translation uses.
namespace console {
// dwControlKeyState bits.
inline constexpr uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002, kRightCtrl = 0x0004,
                          kLeftCtrl = 0x0008, kShift = 0x0010, kEnhancedKey = 0x0100;
// dwButtonState bits: left, right, middle (the PC driver's order).
inline constexpr uint32_t kLeftButton = 0x0001, kRightButton = 0x0002, kMiddleButton = 0x0004;
// dwEventFlags.
inline constexpr uint32_t kMouseMoved = 0x0001, kDoubleClick = 0x0002, kWheeled = 0x0004,
                          kHorizontalWheeled = 0x0008;
// Virtual key codes.
inline constexpr uint16_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B,
                          kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23,
                          kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27,
                          kVkDown = 0x28, kVkInsert = 0x2D, kVkDelete = 0x2E, kVkF1 = 0x70,
                          kVkF12 = 0x7B;
}  // namespace console

// A mouse action for the PC's driver, at a 1-based cell of the console.
struct MouseAction {
  enum class Kind : uint8_t { kMove, kPress, kRelease, kWheel };
  Kind kind = Kind::kMove;
  uint8_t button = 0;  // kPress, kRelease: 0 left, 1 right, 2 middle (the driver's numbers)
  uint16_t column = 1, row = 1;
  int16_t notches = 0;  // kWheel: positive toward the user (down the page)

  bool operator==(const MouseAction&) const = default;
};

// The BIOS key of a key record: none (false) for a release or a key the PC
// keyboard BIOS gives nothing for (Shift, Ctrl, Alt on their own). The key
// is known by its virtual key code or, where that is missing (wine gives
// Home and End none), by its scan code; Esc counts as Esc whatever
// character came with it (wine gives 0). AltGr (Ctrl and Alt together)
// types the character it shows. A character beyond ASCII is its byte in the
// book's code page, none where the page lacks it.
bool KeyToBios(const ConsoleKey& key, const CodePage& page, KeyStroke& stroke);

// Mouse records to driver actions: the button state in each record is
// compared with the last one seen, so each change becomes one press or
// release, after a move to the record's cell. The wheel's turns (120 a
// notch, finer ones added up) become notches; its sideways turns are dropped.
class MouseTranslator {
 public:
  static constexpr int kMaxEvents = 4;  // a move and three buttons
  // Writes the actions into out; returns how many.
  int Translate(const ConsoleMouse& mouse, MouseAction (&out)[kMaxEvents]);
  // The focus went: the console reports no release of the buttons held
  // then, so they are released here, where the pointer was last.
  int LoseFocus(MouseAction (&out)[kMaxEvents]);

 private:
  uint32_t buttons_ = 0;
  uint16_t column_ = 1, row_ = 1;  // the last record's cell, 1-based
  int32_t wheel_ = 0;              // turned but less than a notch, in 1/120 notches
};

}  // namespace leafwell

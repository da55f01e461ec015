// The PC keyboard BIOS's character byte and scan code for each key and
// modifier combination of a US keyboard, as INT 16h function 00h gives them:
// the one key table of the hosts that turn their platform's keys into the
// PC's (the terminal's escape sequences, the browser's key events).
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace leafwell {

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
  // From an xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
  static Modifiers FromXterm(int parameter);
};

enum class NamedKey : uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kTab,
  kEnter,
  kEscape,
  kBackspace,
};

// A key, or none.
struct MaybeKey {
  bool present = false;
  KeyStroke key = {0, 0};
  constexpr MaybeKey() = default;
  constexpr MaybeKey(KeyStroke k) : present(true), key(k) {}  // NOLINT: a key is a MaybeKey
};

// A byte typed without Alt: printable characters with their key's scan code,
// control bytes as the Ctrl combinations (08h and 7Fh Backspace, 09h Tab,
// 0Dh Enter, 0Ah Ctrl-Enter, 00h Ctrl-2).
KeyStroke ByteKey(uint8_t byte);

// A character key (ASCII) with modifiers, as from Esc-prefixed Alt or the
// CSI u forms. Empty when the PC has no code for the combination.
MaybeKey CharacterKey(uint8_t ascii, Modifiers modifiers);

// Whether a US keyboard types the ASCII character with Shift held: the
// capitals and the upper symbols of the digit row and punctuation keys.
bool TakesShift(uint8_t ascii);

// A key without a character of its own (cursor keys, function keys) or
// Tab, Enter, Esc and Backspace with modifiers.
KeyStroke Named(NamedKey key, Modifiers modifiers);

}  // namespace leafwell

// The input codes the navigation loop acts on. A KeyCode is the character of
// an ordinary key (1..255), or, for an extended key whose character byte is
// 0, minus its BIOS scan code; 0 means no input. Mouse actions arrive as the
// codes of the keys they stand for.
#pragma once

#include <cstdint>

namespace leafwell {

using KeyCode = int16_t;

// The code of an extended key: its scan code, negated.
constexpr KeyCode ExtendedKey(uint8_t scan) { return static_cast<KeyCode>(-scan); }

// a..z as A..Z, every other code as it is: typed letters and the first
// letters of links meet in upper case.
constexpr KeyCode FoldedLetter(KeyCode code) {
  return code >= 'a' && code <= 'z' ? static_cast<KeyCode>(code - ('a' - 'A')) : code;
}

// The code a link's letter key finds: its text's first character that is
// neither a blank nor a NUL, folded; -1 when there is none.
constexpr int16_t FirstLetter(const uint8_t* text, uint16_t length) {
  for (uint16_t k = 0; k < length; ++k) {
    if (text[k] != ' ' && text[k] != 0) return FoldedLetter(text[k]);
  }
  return -1;
}

namespace key_code {

inline constexpr KeyCode kNone = 0;
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;  // also a click on a link
inline constexpr KeyCode kEsc = 27;    // also a right-button press
inline constexpr KeyCode kSpace = 32;
inline constexpr KeyCode kFind = '/';
inline constexpr KeyCode kShiftTab = ExtendedKey(0x0F);
inline constexpr KeyCode kF1 = ExtendedKey(0x3B);  // the title index
inline constexpr KeyCode kF3 = ExtendedKey(0x3D);  // the next hit of the last search
inline constexpr KeyCode kHome = ExtendedKey(0x47);
inline constexpr KeyCode kUp = ExtendedKey(0x48);
inline constexpr KeyCode kPageUp = ExtendedKey(0x49);  // also a press on the up arrow, the wheel up
inline constexpr KeyCode kLeft = ExtendedKey(0x4B);
inline constexpr KeyCode kRight = ExtendedKey(0x4D);
inline constexpr KeyCode kDown = ExtendedKey(0x50);
inline constexpr KeyCode kPageDown =
    ExtendedKey(0x51);  // also a press on the down arrow, the wheel down

// The keys that search the links by first letter: the digits, the seven
// characters from ':' to '@', and the letters, which arrive upper-cased.
inline constexpr KeyCode kFirstSearchKey = '0';
inline constexpr KeyCode kLastSearchKey = 'Z';
// The characters from 80h up (the accented and other letters of the book's
// code page, typed as its bytes) search the links too, byte for byte.
inline constexpr KeyCode kFirstHighSearchKey = 0x80;

}  // namespace key_code

}  // namespace leafwell

// Code page 437, the character set of the PC text screen, and its mapping to
// and from Unicode: the one table that the terminal, the screen pictures and
// the authoring tool share. Needs only the C library; std::string helpers for
// the tools are in text.h.
#pragma once

#include <cstdint>

namespace leafwell {

// The Unicode character that code page 437 shows for a byte. Bytes 01h-1Fh
// and 7Fh are the screen's graphic symbols, not control characters; byte 00h
// is U+0000 (it shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// The byte that shows the Unicode character, or -1 when code page 437 has
// none. A few look-alike characters (Greek small beta for sharp s, the micro
// sign's Greek twin, the ohm sign, the n-ary summation) map to the same byte
// as their twin, so that text typed or written either way is accepted.
int Cp437FromUnicode(char32_t character);

// A byte's glyph as UTF-8, as a terminal is sent it: byte 00h is a blank,
// as the display hardware shows it.
struct Utf8Glyph {
  char bytes[3];
  uint8_t length;
};
const Utf8Glyph& Cp437Utf8(uint8_t byte);

}  // namespace leafwell

// Code page 437 on the terminal side: each of the 256 PC characters as UTF-8,
// a plain ASCII stand-in for terminals whose locale is not UTF-8, and the way
// back from a typed Unicode character to its PC character.
#pragma once

#include <cstdint>
#include <string_view>

namespace leafwell {

// The UTF-8 bytes of PC character c (1 to 3 bytes). Character 00h is shown as
// a blank, as the display hardware shows it.
std::string_view Cp437Utf8(uint8_t c);

// A printable ASCII character that stands for PC character c: lines become
// - = | and +, shades and blocks # : %, accented letters their base letter.
char Cp437Ascii(uint8_t c);

// The PC character whose glyph is code point u, or -1 when code page 437 has
// none. Used for typed characters.
int Cp437FromUnicode(char32_t u);

}  // namespace leafwell

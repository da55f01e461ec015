// Plain ASCII stand-ins for the PC characters, for terminals whose locale is
// not UTF-8: lines become - = | and +, shades and blocks # : %, accented
// letters their base letter. The glyphs themselves are in codepage/.
#pragma once

#include <cstdint>

namespace leafwell {

// A printable ASCII character that stands for PC character c.
char Cp437Ascii(uint8_t c);

}  // namespace leafwell

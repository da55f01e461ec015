// Plain ASCII stand-ins for the PC characters, for terminals whose locale is
// not UTF-8: lines become - = | and +, shades and blocks # : %, accented
// letters their base letter. The glyphs themselves are in codepage/.
#pragma once

#include <cstdint>

#include "codepage/code_page.h"

namespace leafwell {

// A printable ASCII character that stands for PC character c.
char Cp437Ascii(uint8_t c);

// The same for a byte of another code page: the stand-in of the character
// where code page 437 has it too, else "?".
char PageAscii(const CodePage& page, uint8_t c);

}  // namespace leafwell

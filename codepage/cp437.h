// Code page 437, the character set of the PC text screen as it leaves the
// factory, for the places that show bytes without a book behind them (the
// test pictures, the hosts' own messages). A book's text goes through its
// own code page (code_page.h).
#pragma once

#include "codepage/code_page.h"

namespace leafwell {

inline char32_t Cp437ToUnicode(uint8_t byte) { return CodePageToUnicode(CodePage437(), byte); }

inline int Cp437FromUnicode(char32_t character) {
  return CodePageFromUnicode(CodePage437(), character);
}

inline Utf8Glyph Cp437Utf8(uint8_t byte) { return CodePageUtf8(CodePage437(), byte); }

}  // namespace leafwell

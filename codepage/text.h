// The code page and UTF-8 for the tools, on std::string.
#pragma once

#include <string>

#include "codepage/code_page.h"

namespace leafwell {

// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t character);

// Screen bytes of the code page as UTF-8; byte 00h becomes a blank, as the
// screen shows it.
std::string ToUtf8(const CodePage& page, const std::string& bytes);

// The same through code page 437, for bytes without a book behind them.
inline std::string Cp437ToUtf8(const std::string& bytes) { return ToUtf8(CodePage437(), bytes); }

// The text with A to Z made lower case and every other byte as it is, so
// that it serves screen bytes and UTF-8 alike.
std::string AsciiLower(std::string text);

}  // namespace leafwell

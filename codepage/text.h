// The code page and UTF-8 for the tools, on std::string.
#pragma once

#include <string>

namespace leafwell {

// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t character);

// Screen bytes as UTF-8; byte 00h becomes a blank, as the screen shows it.
std::string Cp437ToUtf8(const std::string& bytes);

// The text with A to Z made lower case and every other byte as it is, so
// that it serves screen bytes and UTF-8 alike.
std::string AsciiLower(std::string text);

}  // namespace leafwell

// Code page 437, the character set of the PC text screen, and its mapping to
// and from Unicode: the one table that the terminal, the screen pictures and
// the authoring tool share. The book source reader turns UTF-8 into screen
// bytes; the terminal and the renderers turn screen bytes back into UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace leafwell {

// The Unicode character that code page 437 shows for byte b. Bytes 01h-1Fh
// and 7Fh are the screen's graphic symbols, not control characters; byte 00h
// is U+0000 (it shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// The byte that shows the Unicode character, if code page 437 has one. A few
// look-alike characters (Greek small beta for sharp s, the micro sign's Greek
// twin, the ohm sign, the n-ary summation) map to the same byte as their
// twin, so that text typed either way is accepted.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t character);

// Screen bytes as UTF-8; byte 00h becomes a blank, as the screen shows it.
std::string Cp437ToUtf8(const std::string& bytes);

}  // namespace leafwell

// Coding of one text line by the authoring rules, so that ExpandLine gives
// the line back exactly (with its trailing blanks removed).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace leafwell {

// The coded bytes of line (code page 437 bytes). Trailing blanks are removed
// first; a line that is blank throughout codes to no bytes. The result may be
// longer than the 255 bytes a book can store; the caller checks.
std::vector<uint8_t> CodeLine(std::string_view line);

// The same bytes appended to coded, so that a writer of many lines codes them
// into one buffer.
void AppendCodedLine(std::string_view line, std::vector<uint8_t>& coded);

}  // namespace leafwell

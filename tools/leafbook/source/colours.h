// Colour attributes written by name ("yellow on blue") or by number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leafwell {

// The sixteen colours of the text screen, 0 black to 15 white. Case, "-"
// and "_" do not matter; grey and gray are both accepted.
std::optional<uint8_t> ColourByName(std::string_view name);
std::string_view ColourName(uint8_t colour);  // 0..15, hyphenated

// "FG on BG" (BG 8..15 sets bit 7, bright background or blink) or a number
// 0..255, decimal or 0x hexadecimal. On failure, error says what is wrong.
std::optional<uint8_t> ParseAttribute(const std::vector<std::string>& words, std::string& error);

// The attribute as "FG on BG", which ParseAttribute reads back.
std::string AttributeText(uint8_t attribute);

// A number 0..max written in decimal or as 0x hexadecimal.
std::optional<int> ParseNumber(std::string_view text, int max);

}  // namespace leafwell

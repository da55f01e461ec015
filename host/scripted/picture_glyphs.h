// The glyphs of code page 437 as UTF-8, one per character code, for screen
// pictures that a reader can check by eye. NUL and FFh get visible stand-ins
// so that no two codes look alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace leafwell {

// The UTF-8 text of the glyph of a character code.
std::string_view Cp437Glyph(uint8_t code);
// The character code whose glyph begins text at offset; advances offset past
// the glyph. Empty when no glyph begins there.
std::optional<uint8_t> Cp437CodeAt(std::string_view text, size_t& offset);

}  // namespace leafwell

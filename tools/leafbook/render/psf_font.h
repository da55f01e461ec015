// An 8x16 console font in PSF form (version 1 or 2, gzip-compressed or
// not), with its glyphs put in code page 437 order: through the font's
// Unicode table when it has one, else taken in the font's own order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/leafbook/io/input_files.h"

namespace leafwell {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

struct Cp437Font {
  // Row r of the glyph of code c: bit 7 is the leftmost pixel.
  std::array<std::array<uint8_t, kGlyphHeight>, 256> glyphs{};
};

// Reads the font (a regular file, noted among inputs), or false with a
// reason (not PSF, not 8x16, damaged).
bool LoadPsfFont(const std::string& path, Cp437Font& font, InputFiles& inputs, std::string& error);

// Decodes PSF bytes (already decompressed).
bool DecodePsfFont(const std::vector<uint8_t>& bytes, Cp437Font& font, std::string& error);

}  // namespace leafwell

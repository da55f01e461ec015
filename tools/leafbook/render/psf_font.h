// 8x16 console fonts in PSF form (version 1 or 2, gzip-compressed or not),
// and a screen font made of them for a code page: each byte's glyph found
// through a font's Unicode table, or taken in the font's own order from a
// font without one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "tools/leafbook/io/input_files.h"

namespace leafwell {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// The glyphs of the screen's 256 codes in one code page.
struct ScreenFont {
  // Row r of the glyph of code c: bit 7 is the leftmost pixel.
  std::array<std::array<uint8_t, kGlyphHeight>, 256> glyphs{};
};

// A PSF font as it is: its glyphs, and its Unicode table (empty when it has
// none: then its glyphs are in the order of the code page it was made for).
struct PsfGlyphs {
  std::vector<std::array<uint8_t, kGlyphHeight>> glyphs;  // at least 256
  std::map<char32_t, size_t> glyph_of;
};

// Decodes PSF bytes (already decompressed), or false with a reason (not
// PSF, not 8x16, damaged).
bool ReadPsfGlyphs(const std::vector<uint8_t>& bytes, PsfGlyphs& font, std::string& error);

// Reads a font file (a regular file, noted among inputs).
bool LoadPsfGlyphs(const std::string& path, PsfGlyphs& font, InputFiles& inputs,
                   std::string& error);

// The page's screen font: each byte's glyph from the first of fonts that
// has its character (a font without a table has every byte), else the
// first font's glyph at the byte; a byte without a character is the
// replacement character's glyph where a font has one, else blank.
ScreenFont ComposeFont(const std::vector<PsfGlyphs>& fonts, const CodePage& page);

// One font read and put in the page's order.
bool LoadPsfFont(const std::string& path, const CodePage& page, ScreenFont& font,
                 InputFiles& inputs, std::string& error);
bool DecodePsfFont(const std::vector<uint8_t>& bytes, const CodePage& page, ScreenFont& font,
                   std::string& error);

}  // namespace leafwell

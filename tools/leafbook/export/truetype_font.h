// An 8x16 screen font of a code page as a TrueType font, for web pages that show
// the PC screen as text: every pixel of a glyph becomes part of an outline,
// so the browser draws the same glyphs as the PC in a grid that lines up
// whatever fonts it has itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/leafbook/render/psf_font.h"

namespace leafwell {

// Font units per pixel; the em is one glyph's height, a glyph's advance its
// width, and ascent plus descent is the em, so lines of the font's size abut.
inline constexpr int kUnitsPerPixel = 64;
inline constexpr int kUnitsPerEm = kGlyphHeight * kUnitsPerPixel;
inline constexpr int kAdvanceWidth = kGlyphWidth * kUnitsPerPixel;

// The font file: glyph 0 is an empty .notdef, glyph 1 + b draws byte b, and
// the Unicode character the code page shows for each byte 01h to FFh maps
// to it. family names the font in its name table.
std::vector<uint8_t> BuildTrueTypeFont(const ScreenFont& font, const CodePage& page,
                                       const std::string& family);

// One glyph's outline: closed contours of on-curve points in font units
// (y up, the baseline at 0), outer ones clockwise and holes counter-clockwise,
// with no point in a straight line between its neighbours.
struct GlyphPoint {
  int16_t x, y;
  bool operator==(const GlyphPoint&) const = default;
};
using GlyphContours = std::vector<std::vector<GlyphPoint>>;
GlyphContours TraceGlyph(const std::array<uint8_t, kGlyphHeight>& rows);

}  // namespace leafwell

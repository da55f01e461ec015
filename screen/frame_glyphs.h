// The characters a frame style draws (DrawBox): styles 1 to 4 the four line
// styles, any other the character of that code all round. Also read by the
// authoring tool, which warns where a book's code page has letters at a
// style's bytes.
#pragma once

#include <cstdint>

namespace leafwell {

struct BoxGlyphs {
  uint8_t horizontal;
  uint8_t vertical;
  uint8_t top_left;
  uint8_t top_right;
  uint8_t bottom_left;
  uint8_t bottom_right;
};

// Styles 1 to 4, in order.
inline constexpr BoxGlyphs kLineStyles[] = {{0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},
                                            {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},
                                            {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},
                                            {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD}};

constexpr BoxGlyphs GlyphsFor(uint16_t style) {
  const uint8_t kind = static_cast<uint8_t>(style & 0xFF);
  if (kind >= 1 && kind <= 4) return kLineStyles[kind - 1];
  return {kind, kind, kind, kind, kind, kind};
}

}  // namespace leafwell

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

constexpr BoxGlyphs GlyphsFor(uint16_t style) {
  const uint8_t kind = static_cast<uint8_t>(style & 0xFF);
  switch (kind) {
    case 1:
      return {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
    case 2:
      return {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};
    case 3:
      return {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE};
    case 4:
      return {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD};
    default:
      return {kind, kind, kind, kind, kind, kind};
  }
}

}  // namespace leafwell

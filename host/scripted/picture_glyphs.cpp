#include "host/scripted/picture_glyphs.h"

#include <array>
#include <map>
#include <string>

#include "host/cp437/cp437.h"

namespace leafwell {

namespace {

// Code page 437 draws 00h and FFh (the no-break space) blank; a picture shows
// them as a NUL symbol and an open box, so that no two codes look alike.
constexpr char32_t kNulGlyph = 0x2400;
constexpr char32_t kNoBreakGlyph = 0x237D;

const std::array<std::string, 256>& Glyphs() {
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> out;
    for (size_t code = 0; code < out.size(); ++code) {
      const auto byte = static_cast<uint8_t>(code);
      AppendUtf8(out[code], byte == 0x00   ? kNulGlyph
                            : byte == 0xFF ? kNoBreakGlyph
                                           : Cp437ToUnicode(byte));
    }
    return out;
  }();
  return glyphs;
}

const std::map<std::string_view, uint8_t>& CodesByGlyph() {
  static const std::map<std::string_view, uint8_t> codes = [] {
    std::map<std::string_view, uint8_t> map;
    for (size_t code = 0; code < Glyphs().size(); ++code) {
      map.emplace(Glyphs()[code], static_cast<uint8_t>(code));
    }
    return map;
  }();
  return codes;
}

// Length of the UTF-8 sequence that begins with this byte.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string_view Cp437Glyph(uint8_t code) { return Glyphs()[code]; }

std::optional<uint8_t> Cp437CodeAt(std::string_view text, size_t& offset) {
  if (offset >= text.size()) return std::nullopt;
  const size_t length = SequenceLength(static_cast<unsigned char>(text[offset]));
  if (offset + length > text.size()) return std::nullopt;
  const auto found = CodesByGlyph().find(text.substr(offset, length));
  if (found == CodesByGlyph().end()) return std::nullopt;
  offset += length;
  return found->second;
}

}  // namespace leafwell

#include "host/scripted/picture_glyphs.h"

#include <array>
#include <string>

#include "codepage/cp437.h"
#include "codepage/text.h"
#include "codepage/utf8.h"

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

}  // namespace

std::string_view Cp437Glyph(uint8_t code) { return Glyphs()[code]; }

std::optional<uint8_t> Cp437CodeAt(std::string_view text, size_t& offset) {
  if (offset >= text.size()) return std::nullopt;
  const Utf8Decoded decoded =
      DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()) + offset, text.size() - offset);
  if (decoded.status != Utf8Decoded::Status::kCharacter) return std::nullopt;
  // Only a code's own glyph: no look-alike, and NUL and the no-break space
  // by their symbols alone.
  const char32_t c = decoded.character;
  const int code = c == kNulGlyph ? 0x00 : c == kNoBreakGlyph ? 0xFF : Cp437FromUnicode(c);
  if (code < 0 || Cp437Glyph(static_cast<uint8_t>(code)) != text.substr(offset, decoded.length)) {
    return std::nullopt;
  }
  offset += decoded.length;
  return static_cast<uint8_t>(code);
}

}  // namespace leafwell

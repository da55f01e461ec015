#include "tools/leafbook/render/psf_font.h"

#include <unistd.h>
#include <zlib.h>

#include <map>

#include "codepage/utf8.h"

namespace leafwell {
namespace {

constexpr size_t kMaxFontBytes = size_t{4} << 20;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Reads a regular file through zlib, which passes uncompressed files through.
bool ReadGzip(const std::string& path, InputFiles& inputs, std::vector<uint8_t>& out,
              std::string& error) {
  InputFile input;
  if (!input.Open(path, error)) {
    error = "the font: " + error;
    return false;
  }
  if (input.size() > kMaxFontBytes) {
    error =
        "the font \"" + path + "\" is larger than " + std::to_string(kMaxFontBytes >> 20) + " MiB";
    return false;
  }
  inputs.Add(input, path);
  const int fd = dup(input.descriptor());
  gzFile file = fd < 0 ? nullptr : gzdopen(fd, "rb");
  if (!file) {
    if (fd >= 0) close(fd);
    error = "cannot open the font \"" + path + "\"";
    return false;
  }
  uint8_t chunk[16384];
  int n = 0;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0 && out.size() <= kMaxFontBytes) {
    out.insert(out.end(), chunk, chunk + n);
  }
  gzclose(file);
  if (n < 0 || out.size() > kMaxFontBytes) {
    error = "cannot read the font \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool ReadPsfGlyphs(const std::vector<uint8_t>& b, PsfGlyphs& font, std::string& error) {
  size_t glyph_count = 0, glyph_bytes = 0, glyphs_at = 0, height = 0, width = 0;
  bool has_table = false, psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    glyph_count = (b[2] & 0x01) ? 512 : 256;
    has_table = (b[2] & 0x06) != 0;
    glyph_bytes = height = b[3];
    width = 8;
    glyphs_at = 4;
  } else if (b.size() >= 32 && U32(b, 0) == 0x864AB572) {
    psf2 = true;
    glyphs_at = U32(b, 8);
    has_table = U32(b, 12) & 1;
    glyph_count = U32(b, 16);
    glyph_bytes = U32(b, 20);
    height = U32(b, 24);
    width = U32(b, 28);
  } else {
    error = "not a PSF font";
    return false;
  }
  if (width != kGlyphWidth || height != kGlyphHeight) {
    error = "the font is " + std::to_string(width) + "x" + std::to_string(height) + ", not 8x16";
    return false;
  }
  if (glyph_bytes != kGlyphHeight) {
    error = "the font's glyphs take " + std::to_string(glyph_bytes) + " bytes each, not the " +
            std::to_string(kGlyphHeight) + " of an 8x16 glyph";
    return false;
  }
  if (glyph_count < 256 || glyph_count > 65536 || glyphs_at > b.size() ||
      (b.size() - glyphs_at) / glyph_bytes < glyph_count) {
    error = "the font is damaged or has fewer than 256 glyphs";
    return false;
  }
  font.glyphs.assign(glyph_count, {});
  for (size_t glyph = 0; glyph < glyph_count; ++glyph) {
    const uint8_t* bits = b.data() + glyphs_at + glyph * glyph_bytes;
    std::copy(bits, bits + kGlyphHeight, font.glyphs[glyph].begin());
  }
  // Unicode character to glyph number, from the table behind the glyphs.
  font.glyph_of.clear();
  if (has_table) {
    size_t i = glyphs_at + glyph_count * glyph_bytes;
    for (size_t glyph = 0; glyph < glyph_count && i < b.size(); ++glyph) {
      if (psf2) {
        while (i < b.size() && b[i] != 0xFF) {
          const Utf8Decoded decoded = DecodeUtf8(b.data() + i, b.size() - i);
          if (b[i] == 0xFE || decoded.status != Utf8Decoded::Status::kCharacter) {
            ++i;  // sequences and bad bytes name no single character
            continue;
          }
          font.glyph_of.emplace(decoded.character, glyph);
          i += decoded.length;
        }
        ++i;
      } else {
        for (; i + 1 < b.size(); i += 2) {
          const char32_t c = b[i] | (b[i + 1] << 8);
          if (c == 0xFFFF) break;
          if (c != 0xFFFE) font.glyph_of.emplace(c, glyph);
        }
        i += 2;
      }
    }
  }
  return true;
}

ScreenFont ComposeFont(const std::vector<PsfGlyphs>& fonts, const CodePage& page) {
  ScreenFont out;
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<uint8_t>(code);
    const char32_t character = CodePageToUnicode(page, byte);
    const std::array<uint8_t, kGlyphHeight>* glyph = nullptr;
    for (const PsfGlyphs& font : fonts) {
      if (font.glyph_of.empty()) {  // a font in the page's own order
        glyph = &font.glyphs[byte];
        break;
      }
      const auto found = font.glyph_of.find(character);
      if (found != font.glyph_of.end()) {
        glyph = &font.glyphs[found->second];
        break;
      }
    }
    // A character no font draws: the first font's glyph at the byte, as a
    // font without a table would give it; a byte the page leaves without a
    // character (U+FFFD) rather stays blank than shows another's glyph.
    if (glyph == nullptr && character != 0xFFFD && !fonts.empty()) glyph = &fonts[0].glyphs[byte];
    if (glyph != nullptr) out.glyphs[byte] = *glyph;
  }
  return out;
}

bool DecodePsfFont(const std::vector<uint8_t>& bytes, const CodePage& page, ScreenFont& font,
                   std::string& error) {
  std::vector<PsfGlyphs> fonts(1);
  if (!ReadPsfGlyphs(bytes, fonts[0], error)) return false;
  font = ComposeFont(fonts, page);
  return true;
}

bool LoadPsfGlyphs(const std::string& path, PsfGlyphs& font, InputFiles& inputs,
                   std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadGzip(path, inputs, bytes, error)) return false;
  if (!ReadPsfGlyphs(bytes, font, error)) {
    error = "\"" + path + "\": " + error;
    return false;
  }
  return true;
}

bool LoadPsfFont(const std::string& path, const CodePage& page, ScreenFont& font,
                 InputFiles& inputs, std::string& error) {
  std::vector<PsfGlyphs> fonts(1);
  if (!LoadPsfGlyphs(path, fonts[0], inputs, error)) return false;
  font = ComposeFont(fonts, page);
  return true;
}

}  // namespace leafwell

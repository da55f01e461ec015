#include "tools/leafbook/render/png_image.h"

#include <png.h>

#include <array>

namespace leafwell {
namespace {

constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

}  // namespace

uint32_t CgaColour(int colour) { return kPalette[colour & 15]; }

std::vector<uint8_t> DrawCells(const std::vector<uint16_t>& cells, int rows, int columns,
                               const ScreenFont& font) {
  const int width = columns * kGlyphWidth;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * rows * kGlyphHeight * 3);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const uint16_t cell = cells[static_cast<size_t>(r) * columns + c];
      const auto& glyph = font.glyphs[cell & 0xFF];
      const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
      // Bit 7 is taken as a bright background: a still picture cannot blink.
      const uint32_t fg = CgaColour(attribute & 15);
      const uint32_t bg = CgaColour(attribute >> 4);
      for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
          const uint32_t colour = (glyph[y] & (0x80 >> x)) ? fg : bg;
          const size_t at = ((static_cast<size_t>(r) * kGlyphHeight + y) * width +
                             static_cast<size_t>(c) * kGlyphWidth + x) *
                            3;
          rgb[at] = static_cast<uint8_t>(colour >> 16);
          rgb[at + 1] = static_cast<uint8_t>(colour >> 8);
          rgb[at + 2] = static_cast<uint8_t>(colour);
        }
      }
    }
  }
  return rgb;
}

bool EncodePng(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& out,
               std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    error = "cannot start the PNG encoder";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "the PNG encoder failed";
    return false;
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace leafwell

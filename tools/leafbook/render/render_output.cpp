#include "tools/leafbook/render/render_output.h"

#include "codepage/text.h"

namespace leafwell {
namespace {

std::string Row(const std::vector<uint16_t>& cells, int row, const CodePage& page) {
  std::string bytes;
  for (int c = 0; c < kScreenColumns; ++c) {
    bytes += static_cast<char>(cells[static_cast<size_t>(row) * kScreenColumns + c] & 0xFF);
  }
  return ToUtf8(page, bytes);
}

// Text colours in the order of the SGR codes: black, red, green, brown,
// blue, magenta, cyan, grey; the screen's order has blue and red swapped.
int SgrColour(int colour) {
  static const int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[colour & 7];
}

}  // namespace

std::string RenderText(const std::vector<uint16_t>& cells, const CodePage& page) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) out += Row(cells, r, page) + "\n";
  return out;
}

std::string RenderCells(const std::vector<uint16_t>& cells, const CodePage& page) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = RenderText(cells, page) + "\n";
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const uint8_t attribute = cells[static_cast<size_t>(r) * kScreenColumns + c] >> 8;
      out += kDigits[attribute >> 4];
      out += kDigits[attribute & 15];
    }
    out += '\n';
  }
  return out;
}

std::string RenderAnsi(const std::vector<uint16_t>& cells, const CodePage& page) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    int shown = -1;
    for (int c = 0; c < kScreenColumns; ++c) {
      const uint16_t cell = cells[static_cast<size_t>(r) * kScreenColumns + c];
      const int attribute = cell >> 8;
      if (attribute != shown) {
        const int fg = attribute & 15, bg = attribute >> 4;
        out += "\x1b[" + std::to_string((fg & 8 ? 90 : 30) + SgrColour(fg)) + ";" +
               std::to_string((bg & 8 ? 100 : 40) + SgrColour(bg)) + "m";
        shown = attribute;
      }
      const Utf8Glyph glyph = CodePageUtf8(page, static_cast<uint8_t>(cell & 0xFF));
      out.append(glyph.bytes, glyph.length);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace leafwell

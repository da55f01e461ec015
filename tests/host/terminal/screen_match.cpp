#include "screen_match.h"

#include <sstream>

#include "host/terminal/ascii_stand_ins.h"

namespace leafwell {
namespace {

constexpr int kCgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int ScreenTop(const EmulatedTerminal& terminal, int screen_rows) {
  return terminal.rows() > screen_rows ? (terminal.rows() - screen_rows) / 2 : 0;
}

int ScreenLeft(const EmulatedTerminal& terminal, int screen_columns) {
  return terminal.columns() > screen_columns ? (terminal.columns() - screen_columns) / 2 : 0;
}

std::string CompareScreen(const EmulatedTerminal& terminal, const std::vector<uint16_t>& cells,
                          int columns, ColourMode mode, bool utf8, const CodePage& page) {
  const int top = ScreenTop(terminal, static_cast<int>(cells.size()) / columns);
  for (size_t i = 0; i < cells.size(); ++i) {
    const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
    const uint8_t character = cells[i] & 0xFF, attribute = cells[i] >> 8;
    const EmulatedCell got = terminal.Cell(top + row, ScreenLeft(terminal, columns) + column);
    const bool hidden = mode == ColourMode::kMonochrome && (attribute & 0x77) == 0;
    const uint8_t shown = hidden ? ' ' : character;
    const char32_t want = !utf8        ? static_cast<char32_t>(PageAscii(page, shown))
                          : shown == 0 ? U' '
                                       : CodePageToUnicode(page, shown);
    std::ostringstream where;
    where << "row " << row << " column " << column << " (cell " << std::hex << cells[i] << "): ";
    if (got.character != want) {
      return where.str() + "character U+" + std::to_string(got.character) + " instead of U+" +
             std::to_string(want);
    }
    if (got.blink != ((attribute & 0x80) != 0)) return where.str() + "blink";
    switch (mode) {
      case ColourMode::kAnsi16: {
        const int fg = (attribute & 8 ? 8 : 0) + kCgaToAnsi[attribute & 7];
        const int bg = kCgaToAnsi[(attribute >> 4) & 7];
        if (got.rgb || got.foreground != fg || got.background != bg) {
          return where.str() + "colours " + std::to_string(got.foreground) + "/" +
                 std::to_string(got.background) + " instead of " + std::to_string(fg) + "/" +
                 std::to_string(bg);
        }
        break;
      }
      case ColourMode::kTrueColour:
        if (!got.rgb || got.foreground_rgb != CgaRgb(attribute & 15) ||
            got.background_rgb != CgaRgb((attribute >> 4) & 7)) {
          return where.str() + "true colours differ";
        }
        break;
      case ColourMode::kMonochrome:
        if (got.foreground != -1 || got.background != -1 || got.rgb) {
          return where.str() + "a colour on a monochrome screen";
        }
        if (got.bold != ((attribute & 8) != 0)) return where.str() + "bold";
        if (got.reverse != ((attribute & 0x77) == 0x70)) return where.str() + "reverse";
        break;
    }
  }
  return "";
}

}  // namespace leafwell

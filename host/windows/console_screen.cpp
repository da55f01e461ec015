#include "host/windows/console_screen.h"

namespace leafwell {

ConsoleCell ToConsoleCell(uint16_t pc_cell, const CodePage& page) {
  const auto byte = static_cast<uint8_t>(pc_cell);
  const char16_t character =
      byte == 0 ? u' ' : static_cast<char16_t>(CodePageToUnicode(page, byte));
  return ConsoleCell{character, static_cast<uint16_t>(pc_cell >> 8)};
}

char16_t ToConsoleText(uint8_t byte, const CodePage& page) {
  switch (byte) {
    case '\a':
    case '\b':
    case '\t':
    case '\n':
    case '\r':
      return byte;
    default:
      return static_cast<char16_t>(CodePageToUnicode(page, byte));
  }
}

bool ChangedRect(const uint16_t* before, const uint16_t* after, int columns, int rows,
                 CellRect& changed) {
  int left = columns, top = rows, right = -1, bottom = -1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int at = row * columns + column;
      if (before[at] == after[at]) continue;
      if (column < left) left = column;
      if (column > right) right = column;
      if (top == rows) top = row;
      bottom = row;
    }
  }
  if (bottom < 0) return false;
  changed = CellRect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                     static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
  return true;
}

uint32_t CursorPercent(uint8_t start, uint8_t end, uint8_t height) {
  if (height == 0) height = 8;
  // Scan lines past the cell's height are the last one; a start below the
  // end wraps on the PC into a split cursor, drawn here as the whole cell.
  const int last = height - 1;
  const int from = start > last ? last : start;
  const int to = end > last ? last : end;
  const int lines = to >= from ? to - from + 1 : height;
  const uint32_t percent = static_cast<uint32_t>((lines * 100 + height - 1) / height);
  return percent < 1 ? 1 : percent > 100 ? 100 : percent;
}

}  // namespace leafwell

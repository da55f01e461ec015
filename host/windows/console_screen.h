// The PC's screen as the Windows console shows it, worked out without
// Windows: cells as CHAR_INFO values (the book's code page as UTF-16, the PC's
// attribute byte as the console's, whose colour bits are the same), the
// rectangle that changed since the last frame, and the cursor's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codepage/code_page.h"

namespace leafwell {

// CHAR_INFO: the UTF-16 character, then the attributes.
struct ConsoleCell {
  char16_t character;
  uint16_t attributes;
};

// An inclusive rectangle of cells, 0-based (SMALL_RECT's order).
struct CellRect {
  int16_t left, top, right, bottom;
};

// A PC cell (character in the low byte, attribute in the high byte) as the
// console shows it in the book's code page; byte 00h shows as a blank, as on
// the PC.
ConsoleCell ToConsoleCell(uint16_t pc_cell, const CodePage& page);

// A byte written to standard output as the console's character: the
// controls DOS's console device acts on (bell, backspace, tab, line feed,
// carriage return) stay controls, every other byte is its glyph in the
// book's code page.
char16_t ToConsoleText(uint8_t byte, const CodePage& page);

// The smallest rectangle that holds every cell that differs between two
// frames of columns x rows cells; false when none differs.
bool ChangedRect(const uint16_t* before, const uint16_t* after, int columns, int rows,
                 CellRect& changed);

// The console cursor's size (percent of the cell, 1 to 100) for the BIOS
// cursor's scan lines start..end in a character cell of height lines.
uint32_t CursorPercent(uint8_t start, uint8_t end, uint8_t height);

}  // namespace leafwell

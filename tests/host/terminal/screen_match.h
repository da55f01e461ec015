// Compares what the emulated terminal shows with the PC's text cells as the
// terminal host should present them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "emulated_terminal.h"
#include "host/terminal/attribute_sgr.h"

namespace leafwell {

// Empty when every cell of the PC screen (rows x columns, centred on the
// terminal) shows its character (of the book's code page) and colours; else
// the first difference.
std::string CompareScreen(const EmulatedTerminal& terminal, const std::vector<uint16_t>& cells,
                          int columns, ColourMode mode, bool utf8,
                          const CodePage& page = CodePage437());

// Where the screen's first cell is on the terminal: centred when larger.
int ScreenTop(const EmulatedTerminal& terminal, int screen_rows);
int ScreenLeft(const EmulatedTerminal& terminal, int screen_columns);

}  // namespace leafwell

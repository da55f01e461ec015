// The cells of the screen written out as text, as a cell picture, or with
// terminal colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/limits.h"
#include "codepage/code_page.h"

namespace leafwell {

// The characters only, one line per row, as UTF-8 through the book's code
// page.
std::string RenderText(const std::vector<uint16_t>& cells, const CodePage& page);
// The characters, an empty line, then each row's attributes as two
// hexadecimal digits per cell.
std::string RenderCells(const std::vector<uint16_t>& cells, const CodePage& page);
// The characters with SGR colour sequences (the sixteen text colours), reset
// at the end of every row.
std::string RenderAnsi(const std::vector<uint16_t>& cells, const CodePage& page);

}  // namespace leafwell

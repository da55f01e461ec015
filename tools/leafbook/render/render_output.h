// The cells of the screen written out as text, as a cell picture, or with
// terminal colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/limits.h"

namespace leafwell {

// The characters only, one line per row, as UTF-8.
std::string RenderText(const std::vector<uint16_t>& cells);
// The characters, an empty line, then each row's attributes as two
// hexadecimal digits per cell.
std::string RenderCells(const std::vector<uint16_t>& cells);
// The characters with SGR colour sequences (the sixteen text colours), reset
// at the end of every row.
std::string RenderAnsi(const std::vector<uint16_t>& cells);

}  // namespace leafwell

// The text screen as a picture: each cell drawn with an 8x16 code page 437
// font in the colours of the CGA palette, written as PNG through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/leafbook/render/psf_font.h"

namespace leafwell {

// 0xRRGGBB of the sixteen text colours.
uint32_t CgaColour(int colour);

// RGB pixels (3 bytes each, row after row) of rows x columns cells.
std::vector<uint8_t> DrawCells(const std::vector<uint16_t>& cells, int rows, int columns,
                               const ScreenFont& font);

// The pixels as a PNG file's bytes, or false with a reason.
bool EncodePng(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& png,
               std::string& error);

}  // namespace leafwell

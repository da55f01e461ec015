// What the viewer shows for each page of a book: the real viewer on the
// simulated PC over the program file (held in memory), every page shown in
// turn with its first link selected, the mouse pointer taken out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace leafwell {

using Cells = std::vector<uint16_t>;  // 80 x 25, character low, attribute high

// The screens of pages 1 to min(page count, limit); empty when the viewer
// rejects the file.
std::vector<Cells> PageScreens(std::span<const uint8_t> file, int limit);

}  // namespace leafwell

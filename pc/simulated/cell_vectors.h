// The simulated PC's screen as std::vector, for tests and tools (the machine
// itself fills plain arrays, so the terminal program needs no C++ run-time).
#pragma once

#include <cstdint>
#include <vector>

#include "pc/simulated/simulated_pc.h"

namespace leafwell {

// The cells of the active page as the display shows them (pointer drawn).
std::vector<uint16_t> VisibleCells(const SimulatedPc& pc);
// The same with the software pointer taken out.
std::vector<uint16_t> CellsUnderPointer(const SimulatedPc& pc);

}  // namespace leafwell

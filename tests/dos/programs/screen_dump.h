// One record of the screen as the DOS tests read it back: a 16-byte header
// (video state, cursor, the number of scripted keys fed so far) and the 2000
// cells of the active page.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace leafwell {

inline constexpr uint16_t kDumpHeaderSize = 16;
inline constexpr uint16_t kDumpCells = 2000;
inline constexpr uint16_t kDumpSize = kDumpHeaderSize + 2 * kDumpCells;

// Appends one record to the file (created when missing); false when DOS
// refused.
bool AppendScreenDump(Pc& pc, const char* file_name, uint16_t keys_fed);

}  // namespace leafwell

// Where the screen and mouse services find their facts in low memory: the
// BIOS data area at 0040h and the interrupt vector table at 0000h.
#pragma once

#include <cstdint>

namespace leafwell {

inline constexpr uint16_t kBiosDataSegment = 0x0040;
// Low byte of the CRT controller's base port (B4h for 3B4h, D4h for 3D4h).
inline constexpr uint16_t kBiosCrtPortByte = 0x63;
// Size of one text page in bytes (word).
inline constexpr uint16_t kBiosPageSize = 0x4C;
// Text rows on the screen minus one; kept by EGA and later BIOSes only.
inline constexpr uint16_t kBiosRowsMinusOne = 0x84;

inline constexpr uint16_t kVectorTableSegment = 0x0000;
// Segment word of the interrupt 33h (mouse driver) vector.
inline constexpr uint16_t kMouseVectorSegment = 0x33 * 4 + 2;

}  // namespace leafwell

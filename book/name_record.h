// The NameRecord: 15 bytes of the viewer program's initialised data, the
// fallback file name (12 characters, padded with blanks), the mouse switch
// (1 on, 0 off) and two blanks. The authoring tool finds the record in the
// program file by its delivered contents and patches name and switch there.
#pragma once

#include <cstdint>

namespace leafwell {

inline constexpr int kNameRecordSize = 15;
inline constexpr int kNameRecordNameLength = 12;
inline constexpr int kNameRecordMouseSwitch = 12;  // offset of the mouse switch

// The record as the viewer program is delivered.
inline constexpr uint8_t kDeliveredNameRecord[kNameRecordSize] = {
    'H', 'A', 'N', 'D', 'B', 'O', 'O', 'K', '.', 'E', 'X', 'E', 0x01, ' ', ' '};

}  // namespace leafwell

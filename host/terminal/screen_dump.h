// A test hook: with LEAFWELL_DUMP_SCREEN=path set, every presented frame is
// also written to that file (replaced whole), so an end-to-end test can
// compare the terminal with the PC's text memory. Format, all text:
//   cursor ROW COLUMN VISIBLE      (0-based BIOS cursor, VISIBLE 0 or 1)
//   keys COUNT CHARACTER SCAN      (keys given to the PC so far; the last
//                                   one's BIOS bytes in hex)
//   then one line per screen row: each cell as 4 hex digits (attribute,
//   character), separated by blanks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace leafwell {

struct KeysGiven {
  unsigned count = 0;
  uint8_t character = 0, scan = 0;  // the last one
};

void DumpScreen(const char* path, const uint16_t* cells, size_t count, int columns, int cursor_row,
                int cursor_column, bool cursor_visible, const KeysGiven& keys);

}  // namespace leafwell

// The screen record of the DOS tests. Header bytes: "SD", video mode,
// columns, active page, cursor row, column, start line, end line, the BIOS
// row count byte, the video segment (word), the keys fed (word), 0, 0.
#include "tests/dos/programs/screen_dump.h"

namespace leafwell {

namespace {

uint8_t record[kDumpSize];

}  // namespace

bool AppendScreenDump(Pc& pc, const char* file_name, uint16_t keys_fed) {
  const VideoState state = pc.GetVideoState();
  const CursorReading cursor = pc.ReadCursor(state.page);
  const uint16_t segment = pc.ReadByte(0x40, 0x63) == 0xB4 ? 0xB000 : 0xB800;
  const uint16_t page_start = pc.ReadWord(0x40, 0x4E);  // offset of the active page
  const uint8_t header[kDumpHeaderSize] = {'S',
                                           'D',
                                           state.mode,
                                           state.columns,
                                           state.page,
                                           cursor.row,
                                           cursor.column,
                                           cursor.start,
                                           cursor.end,
                                           pc.ReadByte(0x40, 0x84),
                                           static_cast<uint8_t>(segment),
                                           static_cast<uint8_t>(segment >> 8),
                                           static_cast<uint8_t>(keys_fed),
                                           static_cast<uint8_t>(keys_fed >> 8),
                                           0,
                                           0};
  for (uint16_t i = 0; i < kDumpHeaderSize; ++i) record[i] = header[i];
  for (uint16_t i = 0; i < 2 * kDumpCells; ++i) {
    record[kDumpHeaderSize + i] = pc.ReadByte(segment, static_cast<uint16_t>(page_start + i));
  }
  DosResult file = pc.DosOpen(file_name, 1);
  if (file.failed) file = pc.DosCreate(file_name, 0);
  if (file.failed) return false;
  pc.DosSeek(file.value, 2, 0);
  const DosResult written = pc.DosWrite(file.value, record, kDumpSize);
  pc.DosClose(file.value);
  return !written.failed && written.value == kDumpSize;
}

}  // namespace leafwell

// CALIB.COM: the calibration screen of the DOS mouse tests, which read the
// screen back from DOSBox's screenshots.
//   CALIB     clears the screen and shows, until a key is pressed:
//       rows 1-4, columns 1-64: the 256 characters, code (row - 1) * 64 +
//           column - 1, in attribute 07h;
//       row 6, columns 1-16: character DBh in attributes 00h..0Fh, the
//           sixteen foreground colours;
//       row 7, columns 1-8: blanks in attributes 00h, 10h .. 70h, the eight
//           background colours;
//       row 9, columns 1-14: "X=xxxx Y=yyyy", the mouse driver's pointer
//           position (function 3) in hexadecimal, read afresh all the time.
//       Every other cell is a blank in 07h; the cursor is hidden meanwhile
//       and its shape put back before the program ends.
//   CALIB /W  waits for a key and changes nothing.
#include <cstdint>

#include "host/dos/dos_pc.h"

namespace leafwell {
namespace {

constexpr uint16_t kTextSegment = 0xB800;
constexpr uint16_t kColumns = 80;
constexpr uint16_t kCells = 80 * 25;
constexpr uint16_t kPlain = 0x0700;

DosPc pc;

void Put(uint16_t row, uint16_t column, uint16_t cell) {
  pc.WriteWord(kTextSegment, static_cast<uint16_t>(2 * (row * kColumns + column)), cell);
}

void PutHex(uint16_t row, uint16_t column, uint16_t value) {
  for (uint16_t i = 0; i < 4; ++i) {
    const uint16_t nibble = (value >> (12 - 4 * i)) & 0xF;
    Put(row, static_cast<uint16_t>(column + i),
        static_cast<uint16_t>(kPlain | (nibble < 10 ? '0' + nibble : 'A' + nibble - 10)));
  }
}

void DrawTables() {
  for (uint16_t i = 0; i < kCells; ++i) pc.WriteWord(kTextSegment, 2 * i, kPlain | ' ');
  for (uint16_t code = 0; code < 256; ++code) Put(code / 64, code % 64, kPlain | code);
  for (uint16_t colour = 0; colour < 16; ++colour) {
    Put(5, colour, static_cast<uint16_t>(colour << 8 | 0xDB));
  }
  for (uint16_t colour = 0; colour < 8; ++colour) {
    Put(6, colour, static_cast<uint16_t>(colour << 12 | ' '));
  }
  Put(8, 0, kPlain | 'X');
  Put(8, 1, kPlain | '=');
  Put(8, 7, kPlain | 'Y');
  Put(8, 8, kPlain | '=');
}

void ShowUntilKey() {
  const CursorReading cursor = pc.ReadCursor(0);
  pc.SetCursorShape(0x20, 0x00);  // bit 5 of the start line: no cursor
  DrawTables();
  pc.MouseResetDriver();
  while (!pc.KeyWaiting()) {
    const MouseReading position = pc.MouseReadPosition();
    PutHex(8, 2, position.x);
    PutHex(8, 9, position.y);
  }
  pc.ReadKey();
  pc.SetCursorShape(cursor.start, cursor.end);
}

bool WaitOnly() {
  const uint16_t psp = pc.DosPspSegment();
  for (uint16_t at = 0x81; at < 0x81 + pc.ReadByte(psp, 0x80); ++at) {
    const uint8_t c = pc.ReadByte(psp, at);
    if (c == '/' && (pc.ReadByte(psp, at + 1) | 0x20) == 'w') return true;
  }
  return false;
}

}  // namespace
}  // namespace leafwell

int main() {
  using namespace leafwell;
  if (WaitOnly()) {
    while (!pc.KeyWaiting()) {
    }
    pc.ReadKey();
  } else {
    ShowUntilKey();
  }
  return 0;
}

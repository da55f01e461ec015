// Video BIOS, INT 10h. Some BIOSes lose BP, SI or DI in these services, so
// BP is saved around each call and SI and DI are given up. Registers the
// service leaves undefined are outputs, so the compiler keeps nothing there.
#include "host/dos/dos_pc.h"

namespace leafwell {

namespace {

struct Registers {
  uint16_t ax, bx, cx, dx;
};

Registers VideoBios(Registers in) {
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(in.ax), "+b"(in.bx), "+c"(in.cx), "+d"(in.dx)
               :
               : "si", "di", "cc", "memory");
  return in;
}

uint8_t High(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
uint8_t Low(uint16_t value) { return static_cast<uint8_t>(value); }
uint16_t Pair(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }

}  // namespace

void DosPc::SetCursorShape(uint8_t start, uint8_t end) {
  VideoBios({0x0100, 0, Pair(start, end), 0});
}

void DosPc::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  VideoBios({0x0200, Pair(page, 0), 0, Pair(row, column)});
}

CursorReading DosPc::ReadCursor(uint8_t page) {
  const Registers out = VideoBios({0x0300, Pair(page, 0), 0, 0});
  return {High(out.cx), Low(out.cx), High(out.dx), Low(out.dx)};
}

void DosPc::Teletype(uint8_t character) { VideoBios({Pair(0x0E, character), 0, 0, 0}); }

VideoState DosPc::GetVideoState() {
  const Registers out = VideoBios({0x0F00, 0, 0, 0});
  return {Low(out.ax), High(out.ax), High(out.bx)};
}

EgaInformation DosPc::GetEgaInformation() {
  const Registers out = VideoBios({0x1200, 0x0010, 0, 0});
  return {High(out.bx), Low(out.bx), High(out.cx), Low(out.cx)};
}

DisplayCombination DosPc::GetDisplayCombination() {
  const Registers out = VideoBios({0x1A00, 0, 0, 0});
  return {Low(out.ax), Low(out.bx), High(out.bx)};
}

}  // namespace leafwell

// Keyboard BIOS, INT 16h.
#include "host/dos/dos_pc.h"

namespace leafwell {

bool DosPc::KeyWaiting() {
  uint16_t ax = 0x0100;
  bool empty;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty));
  return !empty;
}

KeyStroke DosPc::ReadKey() {
  uint16_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "cc");
  return {static_cast<uint8_t>(ax), static_cast<uint8_t>(ax >> 8)};
}

}  // namespace leafwell

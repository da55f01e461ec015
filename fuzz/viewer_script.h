// The key and mouse script of the viewer fuzz target, and the machine it
// runs on. Each script byte, with
// one operand byte for some, becomes one keyboard or mouse event on the
// simulated PC:
//   00h-0Fh  a named key (the constants below)
//   10h-13h  F1, F3, a notch of the wheel down, one up
//   14h-7Fh  the key whose character is that byte
//   80h-9Fh  the pointer to row (b AND 1Fh) mod 25 + 1 and to column
//            (operand mod 80) + 1
//   A0h-BFh  a mouse button, bits 2-3: 0 left, 1 right, 2 middle, 3 left;
//            bits 0-1: 0 press, 1 release, 2 and 3 click (down and up)
//   C0h-FFh  a raw key: the operand is the character, (b AND 3Fh) + 40h the
//            scan code
// An operand missing at the end of the script reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/simulated/simulated_pc.h"

namespace leafwell {

// The machine byte in front of the script: bits 0-3 the display adapter,
// bit 4 "/B" on the command line, bit 5 no mouse driver, bit 6 the
// NameRecord's mouse switch off, bit 7 the program file opened with read and
// write access, as DOS grants it.
namespace machine_byte {
inline constexpr uint8_t kMonoOption = 0x10, kNoMouseDriver = 0x20, kMouseSwitchOff = 0x40;
inline constexpr uint8_t kReadWrite = 0x80;
}  // namespace machine_byte

namespace script_byte {
inline constexpr uint8_t kTab = 0x00, kShiftTab = 0x01, kEnter = 0x02, kSpace = 0x03;
inline constexpr uint8_t kPageUp = 0x04, kPageDown = 0x05, kUp = 0x06, kDown = 0x07;
inline constexpr uint8_t kLeft = 0x08, kRight = 0x09, kHome = 0x0A, kEnd = 0x0B;
inline constexpr uint8_t kEsc = 0x0C, kCtrlEnter = 0x0D, kBackspace = 0x0E, kNul = 0x0F;
inline constexpr uint8_t kF1 = 0x10, kF3 = 0x11, kWheelDown = 0x12, kWheelUp = 0x13;
inline constexpr uint8_t kMove = 0x80;  // | row - 1, then the column - 1
inline constexpr uint8_t kLeftClick = 0xA2, kRightClick = 0xA6;
inline constexpr uint8_t kLeftPress = 0xA0, kLeftRelease = 0xA1;
}  // namespace script_byte

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::span<const uint8_t> script) : script_(script) {}

  // Hands the next event to the PC; false when the script is used up.
  bool PlayNext(SimulatedPc& pc);

 private:
  uint8_t Operand();

  std::span<const uint8_t> script_;
  size_t next_ = 0;
};

}  // namespace leafwell

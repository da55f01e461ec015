// Mouse driver, INT 33h. The callers make sure the vector is set.
#include "host/dos/dos_pc.h"

namespace leafwell {

namespace {

struct Registers {
  uint16_t ax, bx, cx, dx;
};

Registers MouseDriver(Registers in) {
  asm volatile("pushl %%ebp\n\tint $0x33\n\tpopl %%ebp"
               : "+a"(in.ax), "+b"(in.bx), "+c"(in.cx), "+d"(in.dx)
               :
               : "si", "di", "cc", "memory");
  return in;
}

}  // namespace

MouseResetAnswer DosPc::MouseResetDriver() {
  const Registers out = MouseDriver({0x0000, 0, 0, 0});
  return {out.ax, out.bx};
}

void DosPc::MouseShowPointer() { MouseDriver({0x0001, 0, 0, 0}); }

void DosPc::MouseHidePointer() { MouseDriver({0x0002, 0, 0, 0}); }

MouseReading DosPc::MouseReadPosition() {
  const Registers out = MouseDriver({0x0003, 0, 0, 0});
  return {out.bx, out.cx, out.dx};
}

MousePressReading DosPc::MouseReadPresses(uint16_t button) {
  const Registers out = MouseDriver({0x0005, button, 0, 0});
  return {out.ax, out.bx, out.cx, out.dx};
}

void DosPc::MouseDefineTextPointer(uint16_t type, uint16_t screen_mask, uint16_t pointer_mask) {
  MouseDriver({0x000A, type, screen_mask, pointer_mask});
}

MouseWheelAnswer DosPc::MouseCheckWheel() {
  const Registers out = MouseDriver({0x0011, 0, 0, 0});
  return {out.ax, out.cx};
}

}  // namespace leafwell

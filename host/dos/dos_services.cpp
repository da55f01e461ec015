// DOS, INT 21h. Names and buffers are near pointers: DS:DX.
#include "host/dos/dos_pc.h"

namespace leafwell {

namespace {

struct Registers {
  uint16_t ax, bx, cx, dx;
};

// One INT 21h call; returns the carry flag.
bool Dos(Registers& r) {
  bool carry;
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry)
               :
               : "memory");
  return carry;
}

DosResult Result(Registers r) {
  const bool failed = Dos(r);
  return {failed, r.ax};
}

}  // namespace

uint16_t DosPc::DosVersion() {
  Registers r{0x3000, 0, 0, 0};
  Dos(r);
  return r.ax;
}

uint8_t DosPc::DosCurrentDrive() {
  Registers r{0x1900, 0, 0, 0};
  Dos(r);
  return static_cast<uint8_t>(r.ax);
}

uint16_t DosPc::DosPspSegment() {
  Registers r{0x6200, 0, 0, 0};
  Dos(r);
  return r.bx;
}

DosResult DosPc::DosOpen(const char* name, uint8_t mode) {
  return Result({static_cast<uint16_t>(0x3D00 | mode), 0, 0, NearOffset(name)});
}

DosResult DosPc::DosCreate(const char* name, uint16_t attributes) {
  return Result({0x3C00, 0, attributes, NearOffset(name)});
}

DosResult DosPc::DosClose(uint16_t handle) { return Result({0x3E00, handle, 0, 0}); }

DosResult DosPc::DosRead(uint16_t handle, void* buffer, uint16_t count) {
  return Result({0x3F00, handle, count, NearOffset(buffer)});
}

DosResult DosPc::DosWrite(uint16_t handle, const void* buffer, uint16_t count) {
  return Result({0x4000, handle, count, NearOffset(buffer)});
}

DosSeekResult DosPc::DosSeek(uint16_t handle, uint8_t origin, int32_t offset) {
  const auto distance = static_cast<uint32_t>(offset);
  Registers r{static_cast<uint16_t>(0x4200 | origin), handle, static_cast<uint16_t>(distance >> 16),
              static_cast<uint16_t>(distance)};
  if (Dos(r)) return {true, r.ax, 0};
  return {false, 0, static_cast<uint32_t>(r.dx) << 16 | r.ax};
}

void DosPc::DosExit(uint8_t code) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | code)));
  __builtin_unreachable();
}

FarAddress DosPc::DosGetVector(uint8_t number) {
  uint16_t segment;
  uint16_t offset;
  uint16_t ax = static_cast<uint16_t>(0x3500 | number);
  // The answer comes in ES:BX; ES must be the program's segment again after.
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
               : "+a"(ax), "=r"(segment), "=b"(offset));
  return {segment, offset};
}

void DosPc::DosSetVector(uint8_t number, FarAddress address) {
  const uint16_t ax = static_cast<uint16_t>(0x2500 | number);
  // DS:DX is the new vector; DS is put back at once.
  asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(ax), "r"(address.segment), "d"(address.offset)
               : "memory");
}

}  // namespace leafwell

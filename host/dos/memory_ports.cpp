// Far memory through FS (the compiler never uses it), runs of words by the
// string move, port input and the interrupt flag. Far accesses may reach our
// own segment too (the viewer reads single bytes of its own records this
// way), hence the memory clobbers.
#include "host/dos/dos_pc.h"

namespace leafwell {

uint8_t DosPc::ReadByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

uint16_t DosPc::ReadWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

void DosPc::WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

void DosPc::WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
}

// The string move takes the far side's segment in DS (out of memory) or ES
// (into it) for the move alone: the compiler's code keeps both equal to our
// own, so it is put back at once. The direction flag is clear, as the
// calling convention keeps it.
void DosPc::MoveWords(uint16_t segment, uint16_t offset, uint16_t* words, uint16_t count,
                      bool to_memory) {
  uint32_t far = offset;
  uint32_t left = count;
  if (to_memory) {
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsw\n\tpopw %%es"
                 : "+S"(words), "+D"(far), "+c"(left)
                 : "r"(segment)
                 : "memory");
  } else {
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsw\n\tpopw %%ds"
                 : "+S"(far), "+D"(words), "+c"(left)
                 : "r"(segment)
                 : "memory");
  }
}

uint8_t DosPc::InPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "d"(port));
  return value;
}

void DosPc::DisableInterrupts() { asm volatile("cli" ::: "memory"); }

void DosPc::EnableInterrupts() { asm volatile("sti" ::: "memory"); }

uint16_t CodeSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

}  // namespace leafwell

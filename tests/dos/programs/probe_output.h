// Line output for the DOS test programs: text and hexadecimal numbers on
// standard output through DOS, so that DOSBox runs can redirect it to a file.
#pragma once

#include <cstdint>

#include "host/dos/dos_pc.h"

namespace leafwell {

class ProbeOutput {
 public:
  explicit ProbeOutput(Pc& pc) : pc_(pc) {}

  ProbeOutput& Text(const char* text) {
    uint16_t length = 0;
    while (text[length] != 0) ++length;
    pc_.DosWrite(1, text, length);
    return *this;
  }

  // Four hexadecimal digits, or two for a byte-sized value.
  ProbeOutput& Hex(uint16_t value, int digits = 4) {
    char text[5] = {};
    for (int i = 0; i < digits; ++i) {
      const int nibble = (value >> (4 * (digits - 1 - i))) & 0xF;
      text[i] = static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
    }
    return Text(text);
  }

  ProbeOutput& End() { return Text("\r\n"); }

 private:
  Pc& pc_;
};

}  // namespace leafwell

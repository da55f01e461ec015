#include "viewer/letter_case.h"

namespace leafwell {

namespace {

// Small and capital letters of the code page's upper half.
constexpr uint8_t kSmall[] = {0x87, 0x81, 0x82, 0x84, 0x86, 0x91, 0xA4, 0x94};
constexpr uint8_t kCapital[] = {0x80, 0x9A, 0x90, 0x8E, 0x8F, 0x92, 0xA5, 0x99};

uint8_t Twin(uint8_t c, const uint8_t* from, const uint8_t* to) {
  for (unsigned k = 0; k < sizeof kSmall; ++k) {
    if (from[k] == c) return to[k];
  }
  return c;
}

}  // namespace

uint8_t UpperCase437(uint8_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - ('a' - 'A')) : c;
  return Twin(c, kSmall, kCapital);
}

uint8_t LowerCase437(uint8_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
  return Twin(c, kCapital, kSmall);
}

}  // namespace leafwell

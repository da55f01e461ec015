#include "codepage/utf8.h"

namespace leafwell {
namespace {

// The range the second byte must lie in, by lead byte: the bounds that rule
// out overlong forms (E0h, F0h), surrogates (EDh) and values past U+10FFFF
// (F4h) are checked there, so an invalid start is known before its end.
struct Lead {
  uint8_t length;  // 0: not a lead byte
  uint8_t low, high;
};

constexpr Lead LeadOf(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

}  // namespace

Utf8Decoded DecodeUtf8(const uint8_t* bytes, size_t size) {
  using Status = Utf8Decoded::Status;
  const uint8_t first = bytes[0];
  if (first < 0x80) return {Status::kCharacter, 1, first};
  const Lead lead = LeadOf(first);
  if (lead.length == 0) return {Status::kInvalid, 1, 0};
  char32_t value = first & (0x7F >> lead.length);
  for (uint8_t i = 1; i < lead.length; ++i) {
    if (i == size) return {Status::kUnfinished, i, 0};
    const uint8_t b = bytes[i];
    const uint8_t low = i == 1 ? lead.low : 0x80, high = i == 1 ? lead.high : 0xBF;
    if (b < low || b > high) return {Status::kInvalid, i, 0};
    value = (value << 6) | (b & 0x3F);
  }
  return {Status::kCharacter, lead.length, value};
}

}  // namespace leafwell

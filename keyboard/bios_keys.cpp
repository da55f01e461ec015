#include "keyboard/bios_keys.h"

#include <string_view>

namespace leafwell {
namespace {

// Scan code of the US key that types each ASCII character 20h-7Eh.
constexpr uint8_t kScanOfAscii[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D,  //  !"#$%&'()*+
    0x33, 0x0C, 0x34, 0x35, 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // ,-./01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03, 0x1E, 0x30, 0x2E,  // 89:;<=>?@ABC
    0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // DEFGHIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A,  // PQRSTUVWXYZ[
    0x2B, 0x1B, 0x07, 0x0C, 0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // \]^_`abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F,  // hijklmnopqrs
    0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // tuvwxyz{|}~
};

constexpr KeyStroke Stroke(int character, int scan) {
  return KeyStroke{static_cast<uint8_t>(character), static_cast<uint8_t>(scan)};
}

uint8_t ScanOf(uint8_t ascii) { return kScanOfAscii[ascii - 0x20]; }

bool IsLetter(uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

struct Codes {
  uint8_t normal, shift, ctrl, alt;  // scan codes; the character byte is 0
};

// Cursor and function keys: scan codes plain, with Shift, Ctrl and Alt.
constexpr Codes kNamed[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // Page Up
    {0x51, 0x51, 0x76, 0xA1},  // Page Down
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},  // F1-F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};

}  // namespace

Modifiers Modifiers::FromXterm(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

KeyStroke ByteKey(uint8_t byte) {
  switch (byte) {
    case 0x00:
      return Stroke(0x00, 0x03);
    case 0x08:
    case 0x7F:
      return Stroke(0x08, 0x0E);
    case 0x09:
      return Stroke(0x09, 0x0F);
    case 0x0A:
      return Stroke(0x0A, 0x1C);
    case 0x0D:
      return Stroke(0x0D, 0x1C);
    case 0x1B:
      return Stroke(0x1B, 0x01);
    case 0x1C:
      return Stroke(0x1C, 0x2B);
    case 0x1D:
      return Stroke(0x1D, 0x1B);
    case 0x1E:
      return Stroke(0x1E, 0x07);
    case 0x1F:
      return Stroke(0x1F, 0x0C);
    default:
      break;
  }
  if (byte < 0x20) return Stroke(byte, ScanOf(byte + 0x60));  // Ctrl + letter
  if (byte < 0x7F) return Stroke(byte, ScanOf(byte));
  return Stroke(byte, 0);  // a character of the upper half, no key of its own
}

MaybeKey CharacterKey(uint8_t ascii, Modifiers m) {
  switch (ascii) {
    case 0x08:
    case 0x7F:
      return Named(NamedKey::kBackspace, m);
    case 0x09:
      return Named(NamedKey::kTab, m);
    case 0x0D:
      return Named(NamedKey::kEnter, m);
    case 0x1B:
      return Named(NamedKey::kEscape, m);
    default:
      break;
  }
  if (ascii < 0x20 || ascii > 0x7E) {
    if (m.alt) return {};
    return ByteKey(ascii);
  }
  const uint8_t scan = ScanOf(ascii);
  if (m.alt) {
    if (ascii == ' ') return Stroke(' ', 0x39);
    if (scan >= 0x02 && scan <= 0x0D) return Stroke(0, scan + 0x76);  // digit row
    return Stroke(0, scan);
  }
  if (m.ctrl) {
    if (IsLetter(ascii)) return Stroke(ascii & 0x1F, scan);
    switch (ascii) {
      case '2':
      case '@':
        return Stroke(0x00, 0x03);
      case '[':
      case '{':
        return Stroke(0x1B, 0x1A);
      case '\\':
      case '|':
        return Stroke(0x1C, 0x2B);
      case ']':
      case '}':
        return Stroke(0x1D, 0x1B);
      case '6':
      case '^':
        return Stroke(0x1E, 0x07);
      case '-':
      case '_':
        return Stroke(0x1F, 0x0C);
      default:
        return {};
    }
  }
  if (m.shift && ascii >= 'a' && ascii <= 'z') return Stroke(ascii - 0x20, scan);
  return Stroke(ascii, scan);
}

bool TakesShift(uint8_t ascii) {
  constexpr std::string_view kShiftedSymbols = "~!@#$%^&*()_+{}|:\"<>?";
  return (ascii >= 'A' && ascii <= 'Z') ||
         (ascii != 0 && kShiftedSymbols.find(static_cast<char>(ascii)) != std::string_view::npos);
}

KeyStroke Named(NamedKey key, Modifiers m) {
  switch (key) {
    case NamedKey::kTab:
      if (m.alt) return Stroke(0, 0xA5);
      if (m.ctrl) return Stroke(0, 0x94);
      if (m.shift) return Stroke(0, 0x0F);
      return Stroke(0x09, 0x0F);
    case NamedKey::kEnter:
      if (m.alt) return Stroke(0, 0x1C);
      if (m.ctrl) return Stroke(0x0A, 0x1C);
      return Stroke(0x0D, 0x1C);
    case NamedKey::kEscape:
      if (m.alt) return Stroke(0, 0x01);
      return Stroke(0x1B, 0x01);
    case NamedKey::kBackspace:
      if (m.alt) return Stroke(0, 0x0E);
      if (m.ctrl) return Stroke(0x7F, 0x0E);
      return Stroke(0x08, 0x0E);
    default:
      break;
  }
  const Codes& codes = kNamed[static_cast<int>(key)];
  if (m.alt) return Stroke(0, codes.alt);
  if (m.ctrl) return Stroke(0, codes.ctrl);
  if (m.shift) return Stroke(0, codes.shift);
  return Stroke(0, codes.normal);
}

}  // namespace leafwell

// What the program knows of its start and end: the command tail and own path
// from the program segment prefix, lines on standard output, the exit.
#include "runtime/runtime.h"

namespace leafwell {

namespace {

constexpr uint16_t kTailLengthOffset = 0x80;
constexpr uint16_t kTailTextOffset = 0x81;
constexpr uint16_t kTailCapacity = 127;  // the tail ends before the PSP does
constexpr uint16_t kEnvironmentOffset = 0x2C;
constexpr uint32_t kEnvironmentLimit = 0x8000;  // DOS keeps environments below 32 KiB
constexpr uint16_t kStandardOutput = 1;

}  // namespace

uint16_t Runtime::CommandTail(char* buffer) {
  const uint16_t psp = pc_.DosPspSegment();
  uint16_t length = pc_.ReadByte(psp, kTailLengthOffset);
  if (length > kTailCapacity) length = kTailCapacity;
  uint16_t start = 0;
  while (start < length) {
    const uint8_t c = pc_.ReadByte(psp, static_cast<uint16_t>(kTailTextOffset + start));
    if (c != ' ' && c != '\t') break;
    ++start;
  }
  uint16_t copied = 0;
  for (uint16_t i = start; i < length; ++i) {
    buffer[copied++] =
        static_cast<char>(pc_.ReadByte(psp, static_cast<uint16_t>(kTailTextOffset + i)));
  }
  buffer[copied] = '\0';
  return copied;
}

uint16_t Runtime::OwnPath(char* buffer) {
  buffer[0] = '\0';
  own_path_refused_ = false;
  const uint8_t major = static_cast<uint8_t>(pc_.DosVersion());
  if (major < 3) return 0;
  const uint16_t environment = pc_.ReadWord(pc_.DosPspSegment(), kEnvironmentOffset);
  // The strings end with two zero bytes; a word follows, then the path.
  uint32_t offset = 0;
  while (offset + 1 < kEnvironmentLimit &&
         (pc_.ReadByte(environment, static_cast<uint16_t>(offset)) != 0 ||
          pc_.ReadByte(environment, static_cast<uint16_t>(offset + 1)) != 0)) {
    ++offset;
  }
  if (offset + 1 >= kEnvironmentLimit) return 0;
  offset += 4;
  for (uint16_t length = 0; length < kPathCapacity; ++length) {
    const uint8_t c = pc_.ReadByte(environment, static_cast<uint16_t>(offset + length));
    if (c == 0) {
      buffer[length] = '\0';
      return length;
    }
    buffer[length] = static_cast<char>(c);
  }
  // No room for the whole path and its zero: refused rather than cut short.
  buffer[0] = '\0';
  own_path_refused_ = true;
  return 0;
}

void Runtime::PrintLine(const char* text, uint16_t length) {
  static constexpr char kLineEnd[2] = {'\r', '\n'};
  pc_.DosWrite(kStandardOutput, text, length);
  pc_.DosWrite(kStandardOutput, kLineEnd, sizeof kLineEnd);
}

void Runtime::EndProgram(uint8_t code) { pc_.DosExit(code); }

}  // namespace leafwell

// The authoring rules of the line code: runs of three or more, a blank paired
// with the character after it, plain characters, FCh for characters of 80h
// and above. FEh, the alias of FDh, is never written.
#include "book/line_coder.h"

#include <cstddef>

namespace leafwell {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kBlankPair = 0x80;
constexpr uint8_t kFirstUnpairable = 0x7C;  // 80h + 7Ch is FCh, the escape
constexpr uint8_t kEscape = 0xFC;
constexpr uint8_t kRun = 0xFD;
constexpr uint8_t kBlankRun = 0xFF;
constexpr size_t kMaxRun = 255;
constexpr size_t kMinRun = 3;

// Whether a run of kMinRun or more begins at i: asked of nearly every
// byte, so answered without measuring the run.
bool StartsRun(std::string_view line, size_t i) {
  static_assert(kMinRun == 3);
  return i + 2 < line.size() && line[i + 1] == line[i] && line[i + 2] == line[i];
}

size_t RunLength(std::string_view line, size_t i) {
  size_t end = i + 1;
  while (end < line.size() && end - i < kMaxRun && line[end] == line[i]) ++end;
  return end - i;
}

}  // namespace

std::vector<uint8_t> CodeLine(std::string_view line) {
  std::vector<uint8_t> coded;
  AppendCodedLine(line, coded);
  return coded;
}

void AppendCodedLine(std::string_view line, std::vector<uint8_t>& coded) {
  size_t end = line.size();
  while (end > 0 && static_cast<uint8_t>(line[end - 1]) == kBlank) --end;
  line = line.substr(0, end);

  // Written through a pointer into room for the longest coding (every byte
  // escaped), then cut to what was written: a book codes tens of thousands
  // of lines, and a check of the room for each byte costs more than the
  // coding.
  const size_t before = coded.size();
  coded.resize(before + 2 * line.size());
  uint8_t* out = coded.data() + before;
  size_t i = 0;
  while (i < line.size()) {
    const auto character = static_cast<uint8_t>(line[i]);
    if (StartsRun(line, i)) {
      const size_t run = RunLength(line, i);
      *out++ = character == kBlank ? kBlankRun : kRun;
      *out++ = static_cast<uint8_t>(run);
      if (character != kBlank) *out++ = character;
      i += run;
      continue;
    }
    // A blank pairs with the next character unless that one ends the line,
    // begins a run or cannot be added to 80h without reaching the escapes.
    if (character == kBlank && i + 2 < line.size() && !StartsRun(line, i + 1) &&
        static_cast<uint8_t>(line[i + 1]) < kFirstUnpairable) {
      *out++ = static_cast<uint8_t>(kBlankPair + static_cast<uint8_t>(line[i + 1]));
      i += 2;
      continue;
    }
    if (character >= 0x80) *out++ = kEscape;
    *out++ = character;
    i += 1;
  }
  coded.resize(static_cast<size_t>(out - coded.data()));
}

}  // namespace leafwell

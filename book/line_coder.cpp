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
  const size_t last = line.find_last_not_of(static_cast<char>(kBlank));
  line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);

  size_t i = 0;
  while (i < line.size()) {
    const auto character = static_cast<uint8_t>(line[i]);
    const size_t run = RunLength(line, i);
    if (run >= kMinRun) {
      if (character == kBlank) {
        coded.insert(coded.end(), {kBlankRun, static_cast<uint8_t>(run)});
      } else {
        coded.insert(coded.end(), {kRun, static_cast<uint8_t>(run), character});
      }
      i += run;
      continue;
    }
    // A blank pairs with the next character unless that one ends the line,
    // begins a run or cannot be added to 80h without reaching the escapes.
    if (character == kBlank && i + 2 < line.size() && RunLength(line, i + 1) < kMinRun &&
        static_cast<uint8_t>(line[i + 1]) < kFirstUnpairable) {
      coded.push_back(static_cast<uint8_t>(kBlankPair + static_cast<uint8_t>(line[i + 1])));
      i += 2;
      continue;
    }
    if (character >= 0x80) coded.push_back(kEscape);
    coded.push_back(character);
    i += 1;
  }
}

}  // namespace leafwell

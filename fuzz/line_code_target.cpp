// Fuzz target: ExpandLine against the line coder.
//
// Input: any bytes, taken twice. As a coded line: what it expands to, coded
// by the authoring rules and expanded again, is the same line without its
// trailing blanks. As a line (when the expansion buffer holds it): its code
// keeps the authoring rules and expands to the line without trailing blanks.
#include <cstdint>
#include <string>
#include <vector>

#include "book/line_coder.h"
#include "book/line_expander.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace leafwell;

std::string WithoutTrailingBlanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    out += ' ';
  }
  return out;
}

// The codes the authoring rules write: FEh never, run counts from 3 to 255,
// the escape FCh only for characters of 80h and above, and no code cut off
// by the end of the line.
bool KeepsAuthoringRules(const std::vector<uint8_t>& coded) {
  size_t i = 0;
  while (i < coded.size()) {
    const uint8_t lead = coded[i];
    if (lead == 0xFE) return false;
    if (lead == 0xFC) {
      if (i + 1 >= coded.size() || coded[i + 1] < 0x80) return false;
      i += 2;
    } else if (lead == 0xFD || lead == 0xFF) {
      const size_t operands = lead == 0xFD ? 2 : 1;
      if (i + operands >= coded.size() || coded[i + 1] < 3) return false;
      i += 1 + operands;
    } else {
      ++i;
    }
  }
  return true;
}

std::string Expand(LineExpander& expander, const std::vector<uint8_t>& coded) {
  const ExpandedLine& line = expander.ExpandLine(coded.data(), static_cast<uint16_t>(coded.size()));
  return std::string(line.characters, line.characters + line.length);
}

void CheckCoding(LineExpander& expander, const std::string& line) {
  const std::vector<uint8_t> coded = CodeLine(line);
  FuzzCheck(KeepsAuthoringRules(coded), "the coder keeps the authoring rules", Hex(coded));
  FuzzCheck(Expand(expander, coded) == WithoutTrailingBlanks(line),
            "a coded line expands to the line without trailing blanks", Hex(coded));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LineExpander expander;
  const uint16_t length = static_cast<uint16_t>(std::min<size_t>(size, UINT16_MAX));
  const ExpandedLine& expanded = expander.ExpandLine(data, length);
  FuzzCheck(expanded.length <= kExpansionBufferSize, "an expansion stays in its buffer");
  CheckCoding(expander, std::string(expanded.characters, expanded.characters + expanded.length));

  if (size <= kExpansionBufferSize) CheckCoding(expander, std::string(data, data + size));
  return 0;
}

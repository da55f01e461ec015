// One forward pass over a coded line, straight into the fixed buffer.
//
// Input that breaks the line code is expanded as far as it goes and never
// makes the expander read past the coded bytes or write past its buffer:
// - a lead byte FCh, FDh, FEh or FFh whose operand bytes lie beyond the end of
//   the coded line is dropped, and the expansion ends there;
// - a run count of 0 produces nothing;
// - characters beyond the buffer's end are dropped; the length says how many
//   were stored.
#include "book/line_expander.h"

namespace leafwell {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kLastBlankPair = 0xFB;
constexpr uint8_t kEscape = 0xFC;
constexpr uint8_t kRun = 0xFD;
constexpr uint8_t kRunAlias = 0xFE;

class Output {
 public:
  explicit Output(ExpandedLine& line) : line_(line) { line_.length = 0; }

  void Append(uint8_t character) {
    if (line_.length < kExpansionBufferSize) line_.characters[line_.length++] = character;
  }
  void AppendRun(uint8_t count, uint8_t character) {
    const uint16_t room = static_cast<uint16_t>(kExpansionBufferSize - line_.length);
    const uint16_t stored = count < room ? count : room;
    for (uint16_t i = 0; i < stored; ++i) line_.characters[line_.length + i] = character;
    line_.length = static_cast<uint16_t>(line_.length + stored);
  }

 private:
  ExpandedLine& line_;
};

}  // namespace

const ExpandedLine& LineExpander::ExpandLine(const uint8_t* coded, uint16_t length) {
  Output out(buffer_);
  uint16_t i = 0;
  while (i < length) {
    const uint8_t lead = coded[i];
    const uint16_t left = static_cast<uint16_t>(length - i - 1);  // operand bytes available
    if (lead < 0x80) {
      out.Append(lead);
      i += 1;
    } else if (lead <= kLastBlankPair) {
      out.Append(kBlank);
      out.Append(static_cast<uint8_t>(lead - 0x80));
      i += 1;
    } else if (lead == kEscape) {
      if (left < 1) break;
      out.Append(coded[i + 1]);
      i += 2;
    } else if (lead == kRun || lead == kRunAlias) {
      if (left < 2) break;
      out.AppendRun(coded[i + 1], coded[i + 2]);
      i += 3;
    } else {  // FFh: a run of blanks
      if (left < 1) break;
      out.AppendRun(coded[i + 1], kBlank);
      i += 2;
    }
  }
  return buffer_;
}

}  // namespace leafwell

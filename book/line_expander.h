// Expansion of one coded text line into its characters.
#pragma once

#include <cstdint>

namespace leafwell {

// Holds more than the longest line a book may show (77 characters); output
// beyond it is dropped, which changes nothing on the screen.
inline constexpr uint16_t kExpansionBufferSize = 256;

struct ExpandedLine {
  uint8_t characters[kExpansionBufferSize];
  uint16_t length;  // characters stored, at most kExpansionBufferSize
};

class LineExpander {
 public:
  // Expands the coded bytes into ExpansionBuffer and returns it; valid until
  // the next call. Stops at the end of the coded bytes even inside a code.
  const ExpandedLine& ExpandLine(const uint8_t* coded, uint16_t length);

  const ExpandedLine& ExpansionBuffer() const { return buffer_; }

 private:
  ExpandedLine buffer_{};
};

}  // namespace leafwell

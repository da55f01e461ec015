// The byte that marks emphasis in the rows of every book the tools write:
// shown as a blank, it switches between the text and emphasis colours.
// The viewer takes its marker from the book's layout record; this is the
// value the writer puts there.
#pragma once

#include <cstdint>

namespace leafwell {

inline constexpr uint8_t kEmphasisMarker = 0x01;

}  // namespace leafwell

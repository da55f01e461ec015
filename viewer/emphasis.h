// Emphasis spans of one text row. Markers pair off from the left: the first
// and the second make a span, the third and the fourth the next; a marker
// without a partner opens a span that runs to the last position shown
// (columns - 1). A span covers its markers, which are then shown as blanks.
#pragma once

#include <cstdint>

namespace leafwell {

// 1-based position of the first marker in row[from - 1 .. length - 1], 0 when
// there is none.
inline int16_t FindMarker(const uint8_t* row, int16_t length, int16_t from, uint8_t marker) {
  for (int16_t p = from; p <= length; ++p) {
    if (row[p - 1] == marker) return p;
  }
  return 0;
}

// Calls span(opening, closing) with the 1-based positions of each span of the
// row, in order, then blanks the row's markers. A span that opens at the last
// position comes out reversed (closing = opening - 1); the caller skips it.
template <typename SpanHandler>
void MarkEmphasis(uint8_t* row, int16_t columns, uint8_t marker, SpanHandler&& span) {
  constexpr uint8_t kBlank = 0x20;
  const int16_t last_shown = static_cast<int16_t>(columns - 1);
  int16_t start = 1;
  bool found = false;
  for (;;) {
    const int16_t opening = FindMarker(row, columns, start, marker);
    if (opening == 0) break;
    found = true;
    int16_t closing = FindMarker(row, columns, static_cast<int16_t>(opening + 1), marker);
    if (closing == 0) closing = last_shown;
    span(opening, closing);
    if (closing == last_shown) break;
    start = static_cast<int16_t>(closing + 1);
  }
  if (!found) return;
  for (int16_t p = 0; p < columns; ++p) {
    if (row[p] == marker) row[p] = kBlank;
  }
}

}  // namespace leafwell

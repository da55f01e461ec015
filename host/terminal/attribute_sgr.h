// PC text attributes as terminal colours: 16-colour SGR in CGA order, the
// exact CGA palette in true colour, or the monochrome adapter's plain, bold
// (intensity) and reverse. Bit 7 is blink in every mode.
#pragma once

#include <cstdint>

#include "pc/simulated/plain_vector.h"

namespace leafwell {

enum class ColourMode : uint8_t { kAnsi16, kTrueColour, kMonochrome };

// What the terminal is asked to draw a cell with.
struct Pen {
  uint8_t foreground = 7;  // CGA colour 0-15 (colour modes)
  uint8_t background = 0;  // CGA colour 0-7 (colour modes)
  bool blink = false;
  bool bold = false;     // monochrome: intensity
  bool reverse = false;  // monochrome: black on the screen's colour
  bool hidden = false;   // monochrome: a non-display attribute, shown blank
  bool operator==(const Pen&) const = default;
};

constexpr Pen PenFor(uint8_t attribute, ColourMode mode) {
  Pen pen;
  pen.blink = (attribute & 0x80) != 0;
  if (mode == ColourMode::kMonochrome) {
    // The monochrome adapter: 70h is reverse video, 00h shows nothing, the
    // intensity bit is bright; every other attribute is the plain colour.
    pen.bold = (attribute & 0x08) != 0;
    pen.reverse = (attribute & 0x77) == 0x70;
    pen.hidden = (attribute & 0x77) == 0x00;
    return pen;
  }
  pen.foreground = attribute & 0x0F;
  pen.background = (attribute >> 4) & 0x07;
  return pen;
}

// Appends the SGR sequence that changes the terminal's pen from `from` to
// `to`, naming only what differs; with from == nullptr (the terminal's pen
// is unknown) it resets first and sets everything.
void AppendPenChange(ByteBuffer& out, const Pen* from, const Pen& to, ColourMode mode);

// The CGA palette as 0xRRGGBB, colour 6 the adapter's brown.
uint32_t CgaRgb(uint8_t colour);

// Appends value in decimal, as the parameters of escape sequences are written.
void AppendNumber(ByteBuffer& out, unsigned value);

}  // namespace leafwell

#include "host/terminal/attribute_sgr.h"

namespace leafwell {
namespace {

// CGA numbers its colours blue = 1, green = 2, red = 4; ANSI red = 1, blue = 4.
constexpr uint8_t kCgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint32_t kCgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

class Parameters {
 public:
  explicit Parameters(ByteBuffer& out) : out_(out) {}
  void Add(unsigned value) {
    out_ += first_ ? "\x1b[" : ";";
    first_ = false;
    AppendNumber(out_, value);
  }
  void AddRgb(unsigned selector, uint32_t rgb) {
    Add(selector);
    Add(2);
    Add(rgb >> 16);
    Add((rgb >> 8) & 0xFF);
    Add(rgb & 0xFF);
  }
  void Finish() {
    if (!first_) out_ += 'm';
  }

 private:
  ByteBuffer& out_;
  bool first_ = true;
};

}  // namespace

uint32_t CgaRgb(uint8_t colour) { return kCgaPalette[colour & 15]; }

void AppendPenChange(ByteBuffer& out, const Pen* from, const Pen& to, ColourMode mode) {
  Parameters p(out);
  const Pen reset = PenFor(0x07, mode);
  const Pen* base = from;
  if (from == nullptr) {
    p.Add(0);
    base = &reset;
  }
  if (mode == ColourMode::kMonochrome) {
    if (to.bold != base->bold) p.Add(to.bold ? 1 : 22);
    if (to.reverse != base->reverse) p.Add(to.reverse ? 7 : 27);
    if (to.blink != base->blink) p.Add(to.blink ? 5 : 25);
    p.Finish();
    return;
  }
  if (to.blink != base->blink) p.Add(to.blink ? 5 : 25);
  // After a reset the colours are the terminal's defaults, not CGA's, so
  // both are always given.
  if (from == nullptr || to.foreground != base->foreground) {
    if (mode == ColourMode::kTrueColour) {
      p.AddRgb(38, CgaRgb(to.foreground));
    } else {
      p.Add((to.foreground & 8 ? 90 : 30) + kCgaToAnsi[to.foreground & 7]);
    }
  }
  if (from == nullptr || to.background != base->background) {
    if (mode == ColourMode::kTrueColour) {
      p.AddRgb(48, CgaRgb(to.background));
    } else {
      p.Add(40 + kCgaToAnsi[to.background & 7]);
    }
  }
  p.Finish();
}

void AppendNumber(ByteBuffer& out, unsigned value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out += digits[--n];
}

}  // namespace leafwell

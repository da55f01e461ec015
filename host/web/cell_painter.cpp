// The screen's cells into the picture's pixels, for page.js: a WebAssembly
// module of its own, under a kilobyte, that the page compiles at once, so
// that even the first screen, drawn before the viewer's module has been
// unpacked, is drawn at machine speed (the same loop in JavaScript runs
// unoptimized the first time, several times slower). Its buffers live in
// its own memory: the page writes the font, the palette and the cells there,
// then reads the pixels and the rectangle that changed.
#include <cstdint>

namespace {

constexpr int kColumns = 80, kRows = 25, kCells = kColumns * kRows;
constexpr int kGlyphWidth = 8, kGlyphHeight = 16;
constexpr int kWidth = kColumns * kGlyphWidth, kHeight = kRows * kGlyphHeight;

uint8_t font[256 * kGlyphHeight];  // 256 glyphs of 16 rows, bit 7 leftmost
uint32_t palette[16];              // the 16 colours as pixels
uint16_t cells[kCells];            // the screen to draw
uint16_t drawn[kCells];            // the cells the pixels show
uint8_t drawn_phase[kCells];       // the blink phase they show them in
uint32_t pixels[kWidth * kHeight];
int32_t changed[4];  // the last painting's left, top, right, bottom cell

void PaintCell(int index, unsigned cell, bool blink_on) {
  // Bit 7 blinks: the background has only bits 4-6, and the character
  // shows in the blink's on phase.
  const unsigned attribute = cell >> 8;
  const bool blinks = (attribute & 0x80) != 0;
  const uint32_t background = palette[blinks ? attribute >> 4 & 7 : attribute >> 4];
  const uint32_t foreground = blinks && !blink_on ? background : palette[attribute & 15];
  const uint8_t* glyph = font + (cell & 0xFF) * kGlyphHeight;
  uint32_t* at = pixels + index / kColumns * kGlyphHeight * kWidth + index % kColumns * kGlyphWidth;
  for (int y = 0; y < kGlyphHeight; ++y, at += kWidth) {
    const unsigned bits = glyph[y];
    for (int x = 0; x < kGlyphWidth; ++x) at[x] = bits & (0x80 >> x) ? foreground : background;
  }
}

}  // namespace

extern "C" {

__attribute__((export_name("font"))) uint8_t* Font() { return font; }
__attribute__((export_name("palette"))) uint32_t* Palette() { return palette; }
__attribute__((export_name("cells"))) uint16_t* Cells() { return cells; }
__attribute__((export_name("pixels"))) uint32_t* Pixels() { return pixels; }
__attribute__((export_name("changed"))) int32_t* Changed() { return changed; }

// Paints the cells that differ from those drawn, or blink and were drawn
// in the other phase (every cell, with all: after a new font or palette),
// and returns whether any was; changed then holds their bounds.
__attribute__((export_name("paint"))) int Paint(int all, int blink_on) {
  int top = kRows, bottom = -1, left = kColumns, right = -1;
  for (int i = 0; i < kCells; ++i) {
    const unsigned cell = cells[i];
    if (!all && cell == drawn[i] && ((cell & 0x8000) == 0 || drawn_phase[i] == blink_on)) {
      continue;
    }
    PaintCell(i, cell, blink_on != 0);
    drawn[i] = static_cast<uint16_t>(cell);
    drawn_phase[i] = static_cast<uint8_t>(blink_on);
    const int row = i / kColumns, column = i % kColumns;
    top = row < top ? row : top;
    bottom = row > bottom ? row : bottom;
    left = column < left ? column : left;
    right = column > right ? column : right;
  }
  changed[0] = left;
  changed[1] = top;
  changed[2] = right;
  changed[3] = bottom;
  return bottom >= 0;
}

}  // extern "C"

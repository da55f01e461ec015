/*
 * Turns screenshots back into character and attribute cells. A calibration capture first fills the
 * glyph and palette tables, and everything after that only reads them. A cell is then tried
 * against an expected one, pixel by pixel, and when that does not fit, or nothing is expected, the
 * closest glyph and colours are searched for. Glyph bits are numbered y * kCellWidth + x
 * throughout, so learnt and captured patterns can be compared as whole bitsets.
 */
#include "tests/dos/screen_reader.h"

#include <map>
#include <string>
#include <vector>

namespace leafwell::dos {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Where CALIB.COM puts its tables (0-based rows).
constexpr int kGlyphRow = 0;
// The 256 glyphs fill four rows, 0 to 3.
constexpr int kGlyphsPerRow = 64;
constexpr int kForegroundRow = 5;
constexpr int kBackgroundRow = 6;
constexpr int kPositionRow = 9;  // 1-based

// Places count from 1 and pixels from 0: row 9, column 1 starts at pixel (0, 128).
Rgb PixelOf(const CaptureImage& capture, CellPlace place, int x, int y) {
  return capture.at((place.column - 1) * kCellWidth + x, (place.row - 1) * kCellHeight + y);
}

// The colour of a cell that shows one colour only.
std::optional<Rgb> UniformColour(const CaptureImage& capture, CellPlace place) {
  const Rgb first = PixelOf(capture, place, 0, 0);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (!(PixelOf(capture, place, x, y) == first)) return std::nullopt;
    }
  }
  return first;
}

// The squared distance is enough, since distances are only compared with each other.
int Distance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<ScreenReader> ScreenReader::FromCalibration(const CaptureImage& capture) {
  // Only 640 x 400 pixels pass, the size the cell arithmetic in PixelOf assumes.
  if (capture.width != kColumns * kCellWidth || capture.height != kRows * kCellHeight) {
    return std::nullopt;
  }
  ScreenReader reader;
  // The glyphs, lit wherever a pixel is not the blank's colour.
  const std::optional<Rgb> blank = UniformColour(capture, {kGlyphRow + 1, ' ' + 1});
  if (!blank) return std::nullopt;
  for (int code = 0; code < 256; ++code) {
    // Code DBh = 219, for example, is at row 1 + 3 = 4, column 1 + 27 = 28.
    const CellPlace place{kGlyphRow + 1 + code / kGlyphsPerRow, 1 + code % kGlyphsPerRow};
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        reader.glyphs_[code][static_cast<size_t>(y * kCellWidth + x)] =
            !(PixelOf(capture, place, x, y) == *blank);
      }
    }
  }
  // The full block has to light all 128 pixels; a capture of some other screen is turned away
  // here.
  if (reader.glyphs_[0xDB].count() != reader.glyphs_[0xDB].size()) return std::nullopt;
  for (int colour = 0; colour < 16; ++colour) {
    const std::optional<Rgb> shown = UniformColour(capture, {kForegroundRow + 1, colour + 1});
    if (!shown) return std::nullopt;
    // Two equal colours would make a pixel's palette index ambiguous, so duplicates end the
    // calibration.
    for (int before = 0; before < colour; ++before) {
      if (reader.palette_[before] == *shown) return std::nullopt;
    }
    reader.palette_[colour] = *shown;
  }
  // The background row has to repeat the first eight colours, because one palette serves
  // foregrounds and backgrounds alike.
  for (int colour = 0; colour < 8; ++colour) {
    const std::optional<Rgb> shown = UniformColour(capture, {kBackgroundRow + 1, colour + 1});
    if (!shown || !(*shown == reader.palette_[colour])) return std::nullopt;
  }
  return reader;
}

// The character is in the low byte, the attribute in the high one. Attribute 9Eh means foreground
// 14 on background 1, blinking; in the dark phase its foreground is the background, so the whole
// cell must be colour 1.
bool ScreenReader::Draws(const CaptureImage& capture, CellPlace place, uint16_t cell,
                         bool cursor) const {
  const Glyph& glyph = glyphs_[cell & 0xFF];
  const uint8_t attribute = cell >> 8;
  const Rgb background = palette_[(attribute >> 4) & 7];
  const bool blinking = (attribute & 0x80) != 0;
  for (const bool shown : {true, false}) {
    if (!shown && !blinking) break;
    const Rgb foreground = shown ? palette_[attribute & 15] : background;
    bool drawn = true;
    for (int y = 0; y < kCellHeight && drawn; ++y) {
      bool as_glyph = true, lit = true;
      for (int x = 0; x < kCellWidth; ++x) {
        const Rgb pixel = PixelOf(capture, place, x, y);
        const bool set = glyph[static_cast<size_t>(y * kCellWidth + x)];
        as_glyph = as_glyph && pixel == (set ? foreground : background);
        // Compares with the attribute's own foreground, not with the phase's, so a cursor line
        // counts as lit even while a blinking character is dark.
        lit = lit && pixel == palette_[attribute & 15];
      }
      // Each pixel row has to fit as a whole, either as the glyph's row or as a cursor line.
      drawn = as_glyph || (cursor && lit);
    }
    if (drawn) return true;
  }
  return false;
}

bool ScreenReader::CursorShown(const CaptureImage& capture, CellPlace place, uint16_t cell) const {
  // The second test rules out cells that fit without a cursor: a full block in its lit phase fits
  // both ways and gives false.
  return Draws(capture, place, cell, true) && !Draws(capture, place, cell, false);
}

uint8_t ScreenReader::NearestColour(Rgb colour, int count) const {
  int best = 0;
  // On a tie the lower index stays. Callers pass 8 for backgrounds, which have three attribute
  // bits, and 16 for foregrounds.
  for (int i = 1; i < count; ++i) {
    if (Distance(colour, palette_[i]) < Distance(colour, palette_[best])) best = i;
  }
  return static_cast<uint8_t>(best);
}

uint16_t ScreenReader::Nearest(const CaptureImage& capture, CellPlace place) const {
  // The cell as two colours: the commonest is taken for the background, the
  // next for the foreground; the glyph is the nearest to either the pixels
  // of the second colour or, inverted, those of the first.
  std::map<int, int> counts;
  std::vector<Rgb> colours;
  std::vector<int> pixel_colours;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const Rgb pixel = PixelOf(capture, place, x, y);
      size_t index = 0;
      while (index < colours.size() && !(colours[index] == pixel)) ++index;
      if (index == colours.size()) colours.push_back(pixel);
      ++counts[static_cast<int>(index)];
      pixel_colours.push_back(static_cast<int>(index));
    }
  }
  int first = 0, second = -1;
  for (const auto& [index, count] : counts) {
    // Index 0 exists from the first pixel on, so first is valid; equal counts keep the colour met
    // first.
    if (count > counts[first]) first = index;
  }
  for (const auto& [index, count] : counts) {
    if (index != first && (second < 0 || count > counts[second])) second = index;
  }
  const uint8_t back = NearestColour(colours[static_cast<size_t>(first)], 8);
  // A cell of one colour reads as a blank with equal foreground and background: colour 1 gives
  // 1120h.
  if (second < 0) return static_cast<uint16_t>((back << 4 | back) << 8 | ' ');
  Glyph pattern;
  // Pixels of a third or later colour count as background here.
  for (size_t i = 0; i < pixel_colours.size(); ++i) pattern[i] = pixel_colours[i] == second;
  // Blanks and full blocks are looked for first, so that they read as the
  // blank and the block rather than as their look-alikes.
  int best_code = -1;
  // One more than the largest possible distance, 128, so the first code tried is always taken.
  size_t best_distance = pattern.size() + 1;
  bool inverted = false;
  for (int step = 0; step < 256; ++step) {
    // Starts at the blank and wraps, so codes 0 to 31 come last; on equal distances the earlier
    // code stays.
    const int code = (step + ' ') & 0xFF;
    const size_t plain = (glyphs_[code] ^ pattern).count();
    const size_t flipped = (glyphs_[code] ^ ~pattern).count();
    if (plain < best_distance || flipped < best_distance) {
      best_code = code;
      inverted = flipped < plain;
      best_distance = inverted ? flipped : plain;
    }
  }
  // An inverted match means that the commonest colour drew the glyph, so the two colours change
  // places.
  const Rgb foreground = colours[static_cast<size_t>(inverted ? first : second)];
  const Rgb background = colours[static_cast<size_t>(inverted ? second : first)];
  const uint8_t attribute =
      static_cast<uint8_t>(NearestColour(background, 8) << 4 | NearestColour(foreground, 16));
  return static_cast<uint16_t>(attribute << 8 | best_code);
}

ScreenPicture ScreenReader::Read(const CaptureImage& capture, const ScreenPicture& expected,
                                 std::optional<CellPlace> cursor) const {
  std::vector<uint16_t> cells;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const CellPlace place{row, column};
      const bool at_cursor = cursor && cursor->row == row && cursor->column == column;
      const uint16_t wanted = expected.cell(row, column);
      // An exact fit returns the wanted cell itself, which keeps what pixels cannot tell: the
      // blink bit and which of several identical glyphs was meant.
      cells.push_back(Draws(capture, place, wanted, at_cursor) ? wanted : Nearest(capture, place));
    }
  }
  return ScreenPicture::FromScreen(cells);
}

ScreenPicture ScreenReader::Read(const CaptureImage& capture) const {
  std::vector<uint16_t> cells;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column)
      cells.push_back(Nearest(capture, {row, column}));
  }
  return ScreenPicture::FromScreen(cells);
}

std::optional<std::array<uint16_t, 2>> ScreenReader::PointerPosition(
    const CaptureImage& capture) const {
  std::string text;
  for (int column = 1; column <= 13; ++column) {
    text += static_cast<char>(Nearest(capture, {kPositionRow, column}) & 0xFF);
  }
  if (text.substr(0, 2) != "X=" || text.substr(6, 3) != " Y=") return std::nullopt;
  std::array<uint16_t, 2> position{};
  for (int axis = 0; axis < 2; ++axis) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      // The digits start at 2 and 9, hence the step of 7: X=0140 Y=0060 gives 320 and 96.
      const int digit = HexDigit(static_cast<uint8_t>(text[static_cast<size_t>(2 + 7 * axis + i)]));
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    position[static_cast<size_t>(axis)] = static_cast<uint16_t>(value);
  }
  return position;
}

}  // namespace leafwell::dos

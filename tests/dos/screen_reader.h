// Reads text cells back from a screenshot: the glyph of every character and
// the sixteen colours are learnt from one capture of CALIB.COM's screen, then
// each cell of another capture is matched to them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "host/scripted/screen_picture.h"
#include "tests/dos/capture_image.h"

namespace leafwell::dos {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

// A 1-based text cell.
struct CellPlace {
  int row = 0;
  int column = 0;
};

class ScreenReader {
 public:
  // Nothing unless the capture is CALIB.COM's screen on an 80 x 25 screen of
  // 8 x 16 cells: a blank, a full block and sixteen distinct colours where
  // they belong.
  static std::optional<ScreenReader> FromCalibration(const CaptureImage& capture);

  // The screen the capture shows, read with the expected picture at hand: a
  // cell whose pixels are exactly what the expected cell draws reads as that
  // cell (a blinking cell in either phase; in the cursor's cell, when given,
  // any of its pixel rows may be lit in the foreground colour); any other
  // cell reads as the nearest glyph in the nearest colours.
  ScreenPicture Read(const CaptureImage& capture, const ScreenPicture& expected,
                     std::optional<CellPlace> cursor) const;
  // The same without an expected picture: nearest glyphs only.
  ScreenPicture Read(const CaptureImage& capture) const;

  // Whether the cell draws as the given one only with the cursor's lines
  // lit in it.
  bool CursorShown(const CaptureImage& capture, CellPlace place, uint16_t cell) const;

  // The pointer position CALIB.COM shows ("X=xxxx Y=yyyy" on row 9);
  // nothing when the capture does not show it.
  std::optional<std::array<uint16_t, 2>> PointerPosition(const CaptureImage& capture) const;

 private:
  using Glyph = std::bitset<kCellWidth * kCellHeight>;

  bool Draws(const CaptureImage& capture, CellPlace place, uint16_t cell, bool cursor) const;
  uint16_t Nearest(const CaptureImage& capture, CellPlace place) const;
  uint8_t NearestColour(Rgb colour, int count) const;

  std::array<Glyph, 256> glyphs_{};
  std::array<Rgb, 16> palette_{};
};

}  // namespace leafwell::dos

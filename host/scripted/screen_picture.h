// A picture of text-screen cells that a reader can check by eye: the rows of
// characters (code page 437 glyphs, one per cell), an empty line, then the
// rows of attributes (two hex digits per cell).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace leafwell {

class ScreenPicture {
 public:
  ScreenPicture() = default;
  // Cells as in video memory: character in the low byte, attribute in the
  // high byte, row after row.
  ScreenPicture(int rows, int columns, std::vector<uint16_t> cells);
  // The whole 80 x 25 screen.
  static ScreenPicture FromScreen(const std::vector<uint16_t>& cells);
  // Reads the text form; throws std::invalid_argument when it is malformed.
  static ScreenPicture Parse(std::string_view text);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const std::vector<uint16_t>& cells() const { return cells_; }
  // 1-based row and column.
  uint16_t cell(int row, int column) const;
  uint8_t character(int row, int column) const { return cell(row, column) & 0xFF; }
  uint8_t attribute(int row, int column) const { return cell(row, column) >> 8; }

  // The rectangle top..bottom, left..right (1-based, inclusive).
  ScreenPicture Crop(int top, int left, int bottom, int right) const;
  std::string Text() const;
  // The characters of one row as UTF-8 glyphs.
  std::string RowText(int row) const;

  bool operator==(const ScreenPicture& other) const = default;

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<uint16_t> cells_;
};

void PrintTo(const ScreenPicture& picture, std::ostream* out);

}  // namespace leafwell

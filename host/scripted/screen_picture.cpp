#include "host/scripted/screen_picture.h"

#include <cstdio>
#include <stdexcept>

#include "host/scripted/picture_glyphs.h"

namespace leafwell {

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

ScreenPicture::ScreenPicture(int rows, int columns, std::vector<uint16_t> cells)
    : rows_(rows), columns_(columns), cells_(std::move(cells)) {
  if (rows < 0 || columns < 0 || cells_.size() != static_cast<size_t>(rows) * columns) {
    throw std::invalid_argument("screen picture: cell count does not match its size");
  }
}

ScreenPicture ScreenPicture::FromScreen(const std::vector<uint16_t>& cells) {
  return ScreenPicture(25, 80, cells);
}

ScreenPicture ScreenPicture::Parse(std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  // Leading and trailing empty lines are allowed around the picture, so a
  // raw string literal may start and end on a line of its own.
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  size_t separator = 0;
  while (separator < lines.size() && !lines[separator].empty()) ++separator;
  const size_t rows = separator;
  if (separator == lines.size() || lines.size() != 2 * rows + 1) {
    throw std::invalid_argument(
        "screen picture: expected character rows, an empty line and as "
        "many attribute rows");
  }
  std::vector<uint16_t> cells;
  int columns = -1;
  for (size_t r = 0; r < rows; ++r) {
    std::vector<uint8_t> characters;
    size_t offset = 0;
    while (offset < lines[r].size()) {
      const auto code = Cp437CodeAt(lines[r], offset);
      if (!code) {
        throw std::invalid_argument("screen picture: unknown glyph in row " +
                                    std::to_string(r + 1));
      }
      characters.push_back(*code);
    }
    const std::string_view attributes = lines[rows + 1 + r];
    if (columns < 0) columns = static_cast<int>(characters.size());
    if (static_cast<int>(characters.size()) != columns ||
        attributes.size() != 2 * characters.size()) {
      throw std::invalid_argument("screen picture: row " + std::to_string(r + 1) +
                                  " has the wrong width");
    }
    for (size_t c = 0; c < characters.size(); ++c) {
      const int high = HexDigit(attributes[2 * c]);
      const int low = HexDigit(attributes[2 * c + 1]);
      if (high < 0 || low < 0) {
        throw std::invalid_argument("screen picture: bad attribute in row " +
                                    std::to_string(r + 1));
      }
      cells.push_back(static_cast<uint16_t>(((high * 16 + low) << 8) | characters[c]));
    }
  }
  return ScreenPicture(static_cast<int>(rows), columns < 0 ? 0 : columns, std::move(cells));
}

uint16_t ScreenPicture::cell(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("screen picture: cell outside the picture");
  }
  return cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
}

ScreenPicture ScreenPicture::Crop(int top, int left, int bottom, int right) const {
  if (top < 1 || left < 1 || bottom > rows_ || right > columns_ || top > bottom || left > right) {
    throw std::out_of_range("screen picture: crop outside the picture");
  }
  std::vector<uint16_t> cropped;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cropped.push_back(cell(r, c));
  }
  return ScreenPicture(bottom - top + 1, right - left + 1, std::move(cropped));
}

std::string ScreenPicture::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += Cp437Glyph(character(row, c));
  return text;
}

std::string ScreenPicture::Text() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += RowText(r) + "\n";
  text += "\n";
  for (int r = 1; r <= rows_; ++r) {
    for (int c = 1; c <= columns_; ++c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", attribute(r, c));
      text += hex;
    }
    text += "\n";
  }
  return text;
}

void PrintTo(const ScreenPicture& picture, std::ostream* out) { *out << "\n" << picture.Text(); }

}  // namespace leafwell

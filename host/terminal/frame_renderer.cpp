#include "host/terminal/frame_renderer.h"

#include "host/terminal/cp437_utf8.h"

namespace leafwell {
namespace {

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

size_t DigitCount(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

}  // namespace

void FrameRenderer::Invalidate() {
  valid_ = false;
  message_columns_ = message_rows_ = -1;
  pen_known_ = false;
  cursor_known_ = false;
  row_ = column_ = -1;
}

size_t FrameRenderer::GlyphLength(uint16_t cell) const {
  return options_.utf8 ? Cp437Utf8(cell & 0xFF).size() : 1;
}

void FrameRenderer::PutCell(uint16_t cell, std::string& out) {
  const Pen pen = PenFor(static_cast<uint8_t>(cell >> 8), options_.colours);
  if (!pen_known_ || !(pen == pen_)) {
    AppendPenChange(out, pen_known_ ? &pen_ : nullptr, pen, options_.colours);
    pen_ = pen;
    pen_known_ = true;
  }
  const uint8_t c = pen.hidden ? ' ' : static_cast<uint8_t>(cell & 0xFF);
  if (options_.utf8) {
    out += Cp437Utf8(c);
  } else {
    out += Cp437Ascii(c);
  }
  ++column_;
  // Past the last column the terminal's cursor waits to wrap: its place is
  // not to be trusted.
  if (column_ >= terminal_columns_) row_ = column_ = -1;
}

void FrameRenderer::MoveTo(int row, int column, const Frame& frame, std::string& out) {
  if (row_ == row && column_ == column) return;
  if (row_ == row && column_ >= 0 && column_ < column) {
    const int gap = column - column_;
    const size_t forward = 3 + DigitCount(gap);
    // Rewriting the unchanged cells between is cheaper for a short gap
    // drawn in the current pen.
    size_t rewrite = 0;
    bool same_pen = pen_known_;
    for (int c = column_; c < column && same_pen; ++c) {
      const uint16_t cell = frame.cells[row * frame.columns + c];
      same_pen = !stale_[row * frame.columns + c] &&
                 PenFor(static_cast<uint8_t>(cell >> 8), options_.colours) == pen_;
      rewrite += GlyphLength(cell);
    }
    if (same_pen && rewrite <= forward) {
      for (int c = column_; c < column; ++c) PutCell(frame.cells[row * frame.columns + c], out);
      return;
    }
    out += "\x1b[";
    if (gap > 1) AppendNumber(out, gap);
    out += 'C';
    column_ = column;
    return;
  }
  // Row 1 and column 1 are the defaults and go unsaid.
  out += "\x1b[";
  if (row > 0) AppendNumber(out, row + 1);
  if (column > 0) {
    out += ';';
    AppendNumber(out, column + 1);
  }
  out += 'H';
  row_ = row;
  column_ = column;
}

void FrameRenderer::Render(const Frame& frame, int terminal_columns, int terminal_rows,
                           std::string& out) {
  terminal_columns_ = terminal_columns;
  if (terminal_columns < frame.columns || terminal_rows < frame.rows) {
    if (message_columns_ == terminal_columns && message_rows_ == terminal_rows) return;
    out += "\x1b[0m\x1b[2J\x1b[H\x1b[?25l";
    out += "Leafwell needs a terminal of at least ";
    AppendNumber(out, frame.columns);
    out += " x ";
    AppendNumber(out, frame.rows);
    out += ".\r\nThis one is ";
    AppendNumber(out, terminal_columns);
    out += " x ";
    AppendNumber(out, terminal_rows);
    out += ": please enlarge it.";
    Invalidate();
    message_columns_ = terminal_columns;
    message_rows_ = terminal_rows;
    cursor_shown_ = false;
    cursor_known_ = true;
    return;
  }
  message_columns_ = message_rows_ = -1;

  const size_t count = static_cast<size_t>(frame.columns) * frame.rows;
  if (!valid_ || shadow_.size() != count) {
    out += "\x1b[0m\x1b[2J";
    pen_known_ = false;
    row_ = column_ = -1;
    shadow_.assign(frame.cells, frame.cells + count);
    stale_.assign(count, true);
    valid_ = true;
  }

  const bool any_change = [&] {
    for (size_t i = 0; i < count; ++i) {
      if (stale_[i] || shadow_[i] != frame.cells[i]) return true;
    }
    return false;
  }();
  if (any_change) {
    for (int r = 0; r < frame.rows; ++r) {
      for (int c = 0; c < frame.columns; ++c) {
        const size_t i = static_cast<size_t>(r) * frame.columns + c;
        if (!stale_[i] && shadow_[i] == frame.cells[i]) continue;
        MoveTo(r, c, frame, out);
        PutCell(frame.cells[i], out);
        shadow_[i] = frame.cells[i];
        stale_[i] = false;
      }
    }
  }

  const bool on_screen = frame.cursor_row >= 0 && frame.cursor_row < frame.rows &&
                         frame.cursor_column >= 0 && frame.cursor_column < frame.columns;
  const bool visible = frame.cursor_visible && on_screen;
  if (visible) MoveTo(frame.cursor_row, frame.cursor_column, frame, out);
  if (!cursor_known_ || visible != cursor_shown_) {
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_shown_ = visible;
    cursor_known_ = true;
  }
}

}  // namespace leafwell

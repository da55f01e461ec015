#include "host/terminal/frame_renderer.h"

#include <string.h>

#include "host/terminal/ascii_stand_ins.h"
#include "host/terminal/attribute_sgr.h"

namespace leafwell {
namespace {

size_t DigitCount(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// CSI row;column H (0-based on the terminal) with the defaults (row 1,
// column 1) left unsaid.
size_t PositionLength(int row, int column) {
  return 3 + (row > 0 ? DigitCount(row + 1) : 0) + (column > 0 ? 1 + DigitCount(column + 1) : 0);
}

void AppendPosition(ByteBuffer& out, int row, int column) {
  out += "\x1b[";
  if (row > 0) AppendNumber(out, row + 1);
  if (column > 0) {
    out += ';';
    AppendNumber(out, column + 1);
  }
  out += 'H';
}

// A number per pen, equal for equal pens: one compare per cell.
constexpr int PenKey(const Pen& pen) {
  return pen.foreground | pen.background << 4 | pen.blink << 7 | pen.bold << 8 | pen.reverse << 9 |
         pen.hidden << 10;
}

// CSI n C, n left unsaid when 1.
size_t ForwardLength(int gap) { return 3 + (gap > 1 ? DigitCount(gap) : 0); }

void AppendForward(ByteBuffer& out, int gap) {
  out += "\x1b[";
  if (gap > 1) AppendNumber(out, gap);
  out += 'C';
}

// Each attribute's pen and its key, in each colour mode (in the order of
// ColourMode), made at compile time.
struct PenTable {
  Pen pens[256];
  uint16_t keys[256];
  constexpr explicit PenTable(ColourMode mode) : pens(), keys() {
    for (int a = 0; a < 256; ++a) {
      pens[a] = PenFor(static_cast<uint8_t>(a), mode);
      keys[a] = static_cast<uint16_t>(PenKey(pens[a]));
    }
  }
};
constexpr PenTable kPenTables[] = {PenTable(ColourMode::kAnsi16), PenTable(ColourMode::kTrueColour),
                                   PenTable(ColourMode::kMonochrome)};

}  // namespace

FrameRenderer::FrameRenderer(RenderOptions options)
    : options_(options),
      pens_(kPenTables[static_cast<int>(options.colours)].pens),
      pen_keys_(kPenTables[static_cast<int>(options.colours)].keys) {
  SetCodePage(*options_.code_page);
}

void FrameRenderer::SetCodePage(const CodePage& code_page) {
  options_.code_page = &code_page;
  if (options_.utf8) {
    CodePageUtf8Glyphs(code_page, glyphs_);
  } else {
    for (int c = 0; c < 256; ++c) {
      glyphs_[c] = Utf8Glyph{{PageAscii(code_page, static_cast<uint8_t>(c))}, 1};
    }
  }
  Invalidate();
}

void FrameRenderer::Invalidate() {
  valid_ = false;
  message_columns_ = message_rows_ = -1;
  pen_key_ = -1;
  cursor_known_ = false;
  row_ = column_ = -1;
}

void FrameRenderer::PutCells(const uint16_t* cells, int count, ByteBuffer& out) {
  int key = pen_key_;
  for (int i = 0; i < count;) {
    const auto attribute = static_cast<uint8_t>(cells[i] >> 8);
    if (pen_keys_[attribute] != key) {
      AppendPenChange(out, key < 0 ? nullptr : &pen_, pens_[attribute], options_.colours);
      pen_ = pens_[attribute];
      key = pen_keys_[attribute];
    }
    // The run of cells in this pen: their glyphs go straight into room made
    // for them all (equal keys are equal pens, so all hidden or none).
    char* to = out.room_at_end(static_cast<size_t>(count - i) * sizeof(Utf8Glyph::bytes));
    size_t written = 0;
    for (; i < count && pen_keys_[cells[i] >> 8] == key; ++i) {
      const Utf8Glyph& glyph = glyphs_[pen_.hidden ? ' ' : cells[i] & 0xFF];
      memcpy(to + written, glyph.bytes, sizeof glyph.bytes);
      written += glyph.length;
    }
    out.resize_for_overwrite(out.size() + written);
  }
  pen_key_ = key;
  column_ += count;
  // Past the last column the terminal's cursor waits to wrap, and terminals
  // differ in where it then goes: its place is not to be trusted. (A run
  // stays within a row, so only its last cell can reach that column.)
  if (left_ + column_ >= terminal_columns_) row_ = column_ = -1;
}

size_t FrameRenderer::Forward(const uint16_t* row_cells, int from, int to, ByteBuffer* out) {
  const size_t forward = ForwardLength(to - from);
  // Rewriting the unchanged cells between is cheaper for a short gap drawn
  // in the current pen; they are already on the screen, so the same again.
  size_t rewrite = 0;
  for (int c = from; c < to && rewrite <= forward; ++c) {
    const uint16_t cell = row_cells[c];
    if (pen_keys_[cell >> 8] != pen_key_) {
      rewrite = forward + 1;
      break;
    }
    rewrite += glyphs_[pens_[cell >> 8].hidden ? ' ' : cell & 0xFF].length;
  }
  if (out == nullptr) return rewrite <= forward ? rewrite : forward;
  if (rewrite <= forward) {
    PutCells(row_cells + from, to - from, *out);
    return rewrite;
  }
  AppendForward(*out, to - from);
  column_ = to;
  return forward;
}

void FrameRenderer::MoveTo(int row, int column, const Frame& frame, ByteBuffer& out) {
  if (row_ == row && column_ == column) return;
  const uint16_t* row_cells = frame.cells + static_cast<size_t>(row) * frame.columns;
  // The ways there, cheapest first taken: an absolute position; on the same
  // row, forward; a carriage return (and a line feed for the next row), then
  // forward. The cells the cursor passes were all drawn already.
  enum class Way { kPosition, kForward, kReturn, kNewLine } way = Way::kPosition;
  size_t best = PositionLength(top_ + row, left_ + column);
  const auto from_start = [&](size_t prefix) {
    return prefix + (column > 0 ? Forward(row_cells, 0, column, nullptr) : 0);
  };
  // A carriage return goes to the terminal's first column, which is the
  // screen's only when the screen is not centred.
  const bool returns = left_ == 0;
  if (row_ >= 0 && row == row_) {
    if (column > column_) {
      const size_t forward = Forward(row_cells, column_, column, nullptr);
      if (forward < best) {
        best = forward;
        way = Way::kForward;
      }
    }
    const size_t back = returns ? from_start(1) : best;
    if (back < best) {
      best = back;
      way = Way::kReturn;
    }
  } else if (returns && row_ >= 0 && row == row_ + 1 && from_start(2) < best) {
    // The line feed never scrolls: the next row is on the screen, and the
    // scrolling margins are the whole screen since the first frame.
    way = Way::kNewLine;
  }
  switch (way) {
    case Way::kPosition:
      AppendPosition(out, top_ + row, left_ + column);
      row_ = row;
      column_ = column;
      return;
    case Way::kForward:
      break;
    case Way::kReturn:
      out += '\r';
      column_ = 0;
      break;
    case Way::kNewLine:
      out += "\r\n";
      row_ = row;
      column_ = 0;
      break;
  }
  if (column > column_) Forward(row_cells, column_, column, &out);
}

void FrameRenderer::Render(const Frame& frame, int terminal_columns, int terminal_rows,
                           ByteBuffer& out) {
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
  // A terminal larger than the screen shows it in the middle.
  const int top = (terminal_rows - frame.rows) / 2, left = (terminal_columns - frame.columns) / 2;
  if (top != top_ || left != left_) {
    top_ = top;
    left_ = left;
    valid_ = false;
  }

  const size_t count = static_cast<size_t>(frame.columns) * frame.rows;
  const bool all = !valid_ || shadow_.size() != count;
  if (all) {
    // Margins a program before us may have left would bend line feeds and
    // positions: the whole screen is the scrolling region again.
    out += "\x1b[0m\x1b[2J\x1b[r";
    pen_key_ = -1;
    row_ = column_ = -1;
    shadow_.clear();
    shadow_.append(frame.cells, count);
    valid_ = true;
  }

  const size_t row_bytes = static_cast<size_t>(frame.columns) * sizeof(uint16_t);
  for (int r = 0; r < frame.rows; ++r) {
    const uint16_t* cells = frame.cells + static_cast<size_t>(r) * frame.columns;
    uint16_t* shown = shadow_.data() + static_cast<size_t>(r) * frame.columns;
    if (!all && memcmp(cells, shown, row_bytes) == 0) continue;
    // Each run of changed cells: the cursor to its start, then its cells.
    for (int c = 0; c < frame.columns;) {
      if (!all && shown[c] == cells[c]) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < frame.columns && (all || shown[end] != cells[end])) ++end;
      if (row_ != r || column_ != c) MoveTo(r, c, frame, out);
      PutCells(cells + c, end - c, out);
      memcpy(shown + c, cells + c, static_cast<size_t>(end - c) * sizeof(uint16_t));
      c = end;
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

// Draws the PC's text screen on the terminal: keeps a shadow of the last
// frame and writes only the cells that changed, then the BIOS cursor's place
// and visibility. A terminal smaller than the screen gets a message instead.
#pragma once

#include <cstdint>

#include "codepage/code_page.h"
#include "host/terminal/attribute_sgr.h"
#include "pc/simulated/plain_vector.h"

namespace leafwell {

struct RenderOptions {
  ColourMode colours = ColourMode::kAnsi16;
  bool utf8 = true;                            // false: ASCII stand-ins for the PC characters
  const CodePage* code_page = &CodePage437();  // the book's, whose glyphs are shown
};

// One frame of the PC's display.
struct Frame {
  const uint16_t* cells;  // rows x columns: character low byte, attribute high
  int columns, rows;
  int cursor_row, cursor_column;  // 0-based, as the BIOS keeps them
  bool cursor_visible;
};

class FrameRenderer {
 public:
  explicit FrameRenderer(RenderOptions options);

  // Appends to out what brings the terminal from the last frame to this one
  // (nothing when nothing changed).
  void Render(const Frame& frame, int terminal_columns, int terminal_rows, ByteBuffer& out);
  // The terminal's contents are unknown (a resize, a return from suspension):
  // the next frame clears and draws everything.
  void Invalidate();
  // Where the screen's first cell is on the terminal (0-based): the screen
  // is centred on a larger terminal.
  int top() const { return top_; }
  int left() const { return left_; }
  // How a PC character is written to this terminal (UTF-8 or its ASCII
  // stand-in); byte 00h is a blank.
  const Utf8Glyph& glyph(uint8_t c) const { return glyphs_[c]; }
  // Another book's code page: its glyphs from the next frame on, drawn whole.
  void SetCodePage(const CodePage& code_page);
  const CodePage& code_page() const { return *options_.code_page; }

 private:
  void MoveTo(int row, int column, const Frame& frame, ByteBuffer& out);
  // The bytes that move the cursor from column `from` to `to` on its row,
  // `to` > `from`: the cells between rewritten when they are in the current
  // pen and shorter, else a cursor forward. Appended only when out is given.
  size_t Forward(const uint16_t* row_cells, int from, int to, ByteBuffer* out);
  // A run of cells of one row, from the cursor on.
  void PutCells(const uint16_t* cells, int count, ByteBuffer& out);

  RenderOptions options_;
  const Pen* pens_;                               // per attribute
  const uint16_t* pen_keys_;                      // per attribute, equal for equal pens
  Utf8Glyph glyphs_[256];                         // per PC character, as written
  PlainVector<uint16_t> shadow_;                  // what the terminal shows
  bool valid_ = false;                            // false: the next frame draws every cell
  int message_columns_ = -1, message_rows_ = -1;  // size the message was shown for
  int pen_key_ = -1;                              // the key of the terminal's pen, -1 when unknown
  Pen pen_;                                       // the terminal's pen
  int row_ = -1, column_ = -1;                    // the terminal's cursor, -1 when unknown
  int terminal_columns_ = 0;
  int top_ = 0, left_ = 0;  // where the screen's first cell is on the terminal
  bool cursor_shown_ = true;
  bool cursor_known_ = false;
};

}  // namespace leafwell

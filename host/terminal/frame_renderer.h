// Draws the PC's text screen on the terminal: keeps a shadow of the last
// frame and writes only the cells that changed, then the BIOS cursor's place
// and visibility. A terminal smaller than the screen gets a message instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/attribute_sgr.h"

namespace leafwell {

struct RenderOptions {
  ColourMode colours = ColourMode::kAnsi16;
  bool utf8 = true;  // false: ASCII stand-ins for the PC characters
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
  explicit FrameRenderer(RenderOptions options) : options_(options) {}

  // Appends to out what brings the terminal from the last frame to this one
  // (nothing when nothing changed).
  void Render(const Frame& frame, int terminal_columns, int terminal_rows, std::string& out);
  // The terminal's contents are unknown (a resize, a return from suspension):
  // the next frame clears and draws everything.
  void Invalidate();

 private:
  void MoveTo(int row, int column, const Frame& frame, std::string& out);
  void PutCell(uint16_t cell, std::string& out);
  size_t GlyphLength(uint16_t cell) const;

  RenderOptions options_;
  std::vector<uint16_t> shadow_;
  std::vector<bool> stale_;  // cells whose terminal contents are unknown
  bool valid_ = false;
  int message_columns_ = -1, message_rows_ = -1;  // size the message was shown for
  bool pen_known_ = false;
  Pen pen_;
  int row_ = -1, column_ = -1;  // the terminal's cursor, -1 when unknown
  int terminal_columns_ = 0;
  bool cursor_shown_ = true;
  bool cursor_known_ = false;
};

}  // namespace leafwell

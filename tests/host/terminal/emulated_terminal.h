// libvterm as the terminal on the far side of the tests: feeds it what the
// program wrote and reads back cells, colours, the cursor and the modes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace leafwell {

struct EmulatedCell {
  char32_t character = 0;
  int foreground = -1, background = -1;  // palette index, -1 the default
  uint32_t foreground_rgb = 0, background_rgb = 0;
  bool rgb = false;  // colours given as RGB rather than by index
  bool bold = false, reverse = false, blink = false;
};

class EmulatedTerminal {
 public:
  // alternate_screen false: a terminal without one (GNU screen's default),
  // which ignores the switch.
  EmulatedTerminal(int rows, int columns, bool utf8 = true, bool alternate_screen = true);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);

  EmulatedCell Cell(int row, int column) const;  // 0-based
  std::string RowText(int row) const;            // UTF-8, trailing blanks kept
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alternate_screen() const { return alternate_screen_; }
  int mouse_mode() const { return mouse_mode_; }  // 0 off
  int bells() const { return bells_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  struct Callbacks;
  friend struct Callbacks;

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, columns_;
  bool utf8_;
  bool has_alternate_screen_;
  std::string unfinished_;  // the start of a UTF-8 sequence the last feed cut
  bool cursor_visible_ = true;
  bool alternate_screen_ = false;
  int mouse_mode_ = 0;
  int bells_ = 0;
};

}  // namespace leafwell

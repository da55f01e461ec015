#include "emulated_terminal.h"

#include <vterm.h>

namespace leafwell {

struct EmulatedTerminal::Callbacks {
  static int Property(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        self->cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_ALTSCREEN:
        self->alternate_screen_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        self->mouse_mode_ = value->number;
        break;
      default:
        break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<EmulatedTerminal*>(user)->bells_;
    return 1;
  }
  static const VTermScreenCallbacks* Table() {
    static const VTermScreenCallbacks table = [] {
      VTermScreenCallbacks callbacks = {};
      callbacks.settermprop = Property;
      callbacks.bell = Bell;
      return callbacks;
    }();
    return &table;
  }
};

namespace {

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

void ReadColour(const VTermColor& colour, bool foreground, int& index, uint32_t& rgb,
                bool& is_rgb) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    index = -1;
  } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
    index = colour.indexed.idx;
  } else {
    is_rgb = true;
    rgb = static_cast<uint32_t>(colour.rgb.red) << 16 | colour.rgb.green << 8 | colour.rgb.blue;
  }
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(int rows, int columns, bool utf8, bool alternate_screen)
    : vt_(vterm_new(rows, columns)),
      rows_(rows),
      columns_(columns),
      utf8_(utf8),
      has_alternate_screen_(alternate_screen) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, alternate_screen ? 1 : 0);
  vterm_screen_set_callbacks(screen_, Callbacks::Table(), this);
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() { vterm_free(vt_); }

void EmulatedTerminal::Feed(std::string_view bytes) {
  // A read of the pseudo-terminal may end inside a character's UTF-8
  // sequence, and libvterm would show the two halves as two bad
  // characters: the unfinished end waits for the next feed.
  std::string data = std::move(unfinished_);
  unfinished_.clear();
  data.append(bytes);
  if (!has_alternate_screen_) {
    // As GNU screen and tmux without their alternate screen do, the switch
    // is ignored whole (libvterm would still save and restore the cursor).
    for (const char* ignored : {"\x1b[?1049h", "\x1b[?1049l"}) {
      for (size_t at = data.find(ignored); at != std::string::npos; at = data.find(ignored, at)) {
        data.erase(at, 8);
      }
    }
  }
  if (utf8_) {
    size_t start = data.size();
    while (start > 0 && data.size() - start < 3 &&
           (static_cast<uint8_t>(data[start - 1]) & 0xC0) == 0x80) {
      --start;
    }
    if (start > 0) {
      const uint8_t lead = static_cast<uint8_t>(data[start - 1]);
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (data.size() - (start - 1) < length) {
        unfinished_ = data.substr(start - 1);
        data.resize(start - 1);
      }
    }
  }
  vterm_input_write(vt_, data.data(), data.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedTerminal::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

EmulatedCell EmulatedTerminal::Cell(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  EmulatedCell out;
  out.character = cell.chars[0] == 0 ? U' ' : cell.chars[0];
  ReadColour(cell.fg, true, out.foreground, out.foreground_rgb, out.rgb);
  ReadColour(cell.bg, false, out.background, out.background_rgb, out.rgb);
  out.bold = cell.attrs.bold;
  out.reverse = cell.attrs.reverse;
  out.blink = cell.attrs.blink;
  return out;
}

std::string EmulatedTerminal::RowText(int row) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) AppendUtf8(text, Cell(row, c).character);
  return text;
}

int EmulatedTerminal::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int EmulatedTerminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace leafwell

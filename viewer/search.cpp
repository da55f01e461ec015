// The search: a one-row prompt over the bottom row, the search forward from
// the current place through the pages' texts (once past the end and on from
// page 1), and what a hit or a miss leaves on the screen until the next key:
// the hit's cells in inverted colours, a message on the bottom row. What
// they cover is saved first and put back exactly.
#include <cstring>

#include "viewer/letter_case.h"
#include "viewer/viewer.h"

namespace leafwell {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kBottomRowColour = 0x70;  // black on grey, in colour and in mono
constexpr uint8_t kDelete = 0x7F;
constexpr char kPromptLabel[] = "Find: ";
constexpr char kNotFound[] = "Not found: ";
constexpr char kWrapped[] = "Passed the end, went on from page 1: ";

uint8_t HighByte(int16_t value) { return static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8); }
uint8_t LowByte(int16_t value) { return static_cast<uint8_t>(value); }

template <size_t N>
const uint8_t* Bytes(const char (&text)[N]) {
  return reinterpret_cast<const uint8_t*>(text);
}

// A cell's colours swapped, as the window's arrows show the text colour.
uint16_t Inverted(uint16_t cell) {
  const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
  const uint8_t inverted =
      static_cast<uint8_t>((((attribute & 0x07) * 16) + (attribute / 16)) & 0x7F);
  return static_cast<uint16_t>((inverted << 8) | (cell & 0xFF));
}

}  // namespace

void Viewer::PrintBottomRow(const uint8_t* text, int16_t length) {
  if (!bottom_row_saved_) {
    screen_.SaveRect(kScreenRows, 1, kScreenRows, kScreenColumns, bottom_row_, kScreenColumns);
    bottom_row_saved_ = true;
  }
  uint8_t row[kScreenColumns];
  memset(row, kBlank, sizeof row);
  memcpy(row, text, static_cast<size_t>(length < kScreenColumns ? length : kScreenColumns));
  PrintAt(kScreenRows, 1, row, kScreenColumns, kBottomRowColour);
}

void Viewer::ShowMessage(const uint8_t* label, int16_t label_length) {
  uint8_t line[kScreenColumns + kSearchCapacity];
  memcpy(line, label, static_cast<size_t>(label_length));
  memcpy(line + label_length, search_text_, static_cast<size_t>(search_length_));
  PrintBottomRow(line, static_cast<int16_t>(label_length + search_length_));
}

void Viewer::ClearFindings() {
  // Put back in the reverse order of drawing: the bottom row, then the hit.
  if (bottom_row_saved_) {
    screen_.RestoreRect(kScreenRows, 1, kScreenRows, kScreenColumns, bottom_row_, kScreenColumns);
    bottom_row_saved_ = false;
  }
  int used = 0;
  for (int k = 0; k < mark_count_; ++k) {
    const MarkedCells& m = marks_[k];
    const int width = m.last - m.first + 1;
    screen_.RestoreRect(m.row, m.first, m.row, m.last, mark_cells_ + used,
                        static_cast<size_t>(width));
    used += width;
  }
  mark_count_ = 0;
}

KeyCode Viewer::PromptInput() {
  // Keys as typed, upper and lower case; the right button closes the prompt
  // as Esc does. Left presses and the wheel meant for the page are dropped.
  const KeyCode key = KeyOrRightPress();
  if (key != key_code::kNone) return key;
  LeftPressSeen = 0;
  while (mouse_.MouseWheelStep() != 0) {
  }
  return key_code::kNone;
}

void Viewer::OpenSearchPrompt() {
  constexpr int16_t kLabel = sizeof kPromptLabel - 1;
  const CursorState cursor = screen_.GetCursorState();
  uint8_t line[kLabel + kSearchCapacity];
  memcpy(line, kPromptLabel, kLabel);
  int16_t length = 0;
  KeyCode key = key_code::kNone;
  for (;;) {
    PrintBottomRow(line, static_cast<int16_t>(kLabel + length));
    screen_.SetCursorPosition(kScreenRows, static_cast<int16_t>(kLabel + length + 1));
    screen_.ShowCursor();
    do {
      key = PromptInput();
    } while (key == key_code::kNone);
    if (key == key_code::kEsc || key == key_code::kEnter) break;
    if (key == key_code::kBackspace) {
      if (length > 0) --length;
    } else if (key >= kBlank && key != kDelete && length < kSearchCapacity) {
      line[kLabel + length++] = static_cast<uint8_t>(key);
    }
  }
  ClearFindings();
  screen_.SetCursorState(cursor);
  if (key != key_code::kEnter) return;
  if (length == 0) {
    // An empty prompt repeats the last search, as F3 does.
    if (query_length_ != 0) FindNext(1);
    return;
  }
  memcpy(search_text_, line + kLabel, static_cast<size_t>(length));
  search_length_ = length;
  // Folded, with every run of blanks as one, as the pages' texts are.
  query_length_ = 0;
  for (int16_t i = 0; i < length; ++i) {
    const uint8_t c = UpperCase437(search_text_[i]);
    if (c == kBlank && query_length_ > 0 && query_[query_length_ - 1] == kBlank) continue;
    query_[query_length_++] = c;
  }
  // A new search starts at the last hit itself, so that a longer text
  // finds the same place again.
  FindNext(0);
}

void Viewer::FindNext(int16_t past_hit) {
  const int16_t count = header_.page_count;
  if (count < 1) return;
  ChooseAnchor();
  // The index may have used the search's room.
  DropReadAhead(kPageBlocks);
  int16_t page = CurrentPage > 0 ? CurrentPage : 1;  // from the index: from page 1
  int16_t from = page == hit_page_ ? static_cast<int16_t>(hit_start_ + past_hit) : 0;
  bool wrapped = false;
  // Each page from the current place to the end of the book, then from
  // page 1 up to this page again, read whole that time.
  int16_t at = -1;
  for (int32_t visits = from == 0 ? count : count + 1; visits > 0; --visits) {
    if (ReadPageText(page)) at = FindInText(BuildText(0, 0), from);
    if (at >= 0) break;
    from = 0;
    if (++page > count) {
      page = 1;
      wrapped = true;
    }
  }
  // The index may have kept its order in the search's room.
  order_sorted_ = false;
  if (at < 0) {
    ShowMessage(Bytes(kNotFound), sizeof kNotFound - 1);
    return;
  }
  if (page != CurrentPage) {
    PushHistory();
    CurrentPage = page;
    CurrentLink = 1;
    ShowPage();
  }
  hit_page_ = page;
  hit_start_ = at;
  MarkHit(at);
  if (wrapped) ShowMessage(Bytes(kWrapped), sizeof kWrapped - 1);
}

void Viewer::MarkHit(int16_t start) {
  BuildText(start, static_cast<int16_t>(start + query_length_));
  // A hit inside a link selects that link: the first whose text meets it.
  for (int i = LinkCount; i >= 1; --i) {
    const LinkSlotEntry& slot = LinkSlot[i - 1];
    const int row = HighByte(slot.packed_position), first = LowByte(slot.packed_position);
    for (int k = 0; k < mark_count_; ++k) {
      const MarkedCells& m = marks_[k];
      if (m.row == row && m.first < first + slot.length && m.last >= first) {
        CurrentLink = static_cast<int16_t>(i);
      }
    }
  }
  HighlightLink();

  // Text positions to screen cells, clipped to the screen and to the room
  // for saved cells; each run is saved, then drawn inverted.
  int used = 0, kept = 0;
  for (int k = 0; k < mark_count_; ++k) {
    MarkedCells m = marks_[k];
    m.row = static_cast<int16_t>(PageWindow.top + m.row);
    m.first = static_cast<int16_t>(PageWindow.left + 1 + m.first);
    m.last = static_cast<int16_t>(PageWindow.left + 1 + m.last);
    if (m.first < 1) m.first = 1;
    if (m.last > kScreenColumns) m.last = kScreenColumns;
    const int width = m.last - m.first + 1;
    if (m.row < 1 || m.row > kScreenRows || width < 1 || used + width > kMarkCapacity) continue;
    uint16_t* saved = mark_cells_ + used;
    screen_.SaveRect(m.row, m.first, m.row, m.last, saved, static_cast<size_t>(width));
    uint16_t inverted[kScreenColumns];
    for (int c = 0; c < width; ++c) inverted[c] = Inverted(saved[c]);
    screen_.RestoreRect(m.row, m.first, m.row, m.last, inverted, static_cast<size_t>(width));
    used += width;
    marks_[kept++] = m;
  }
  mark_count_ = static_cast<int16_t>(kept);
}

}  // namespace leafwell

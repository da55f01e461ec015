// Page loading and display: reads one page block of the book, builds the text
// rows and the link table, and draws the window over the shaded background.
//
// A book is outside input. Every value taken from it is kept inside the
// tables and the screen here; the choice made for each broken value is noted
// where it is handled.
#include <cstring>

#include "viewer/emphasis.h"
#include "viewer/viewer.h"

namespace leafwell {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kArrowDown = 0x19;
constexpr uint8_t kArrowUp = 0x18;
constexpr uint8_t kShadowColour = 0x08;  // dark grey on black
constexpr uint8_t kMonoColour = 0x07;    // light grey on black
constexpr uint8_t kMonoBrightColour = 0x0F;
constexpr uint8_t kWhiteOnBlack = 0x0F;
constexpr uint8_t kBlackOnGrey = 0x70;

uint8_t HighByte(int16_t value) { return static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8); }
uint8_t LowByte(int16_t value) { return static_cast<uint8_t>(static_cast<uint16_t>(value)); }

// Recolours a rectangle clipped to the screen. A reversed one (its last
// column left of its first, as an opening marker at a row's last position
// gives) is skipped.
void RecolourArea(TextScreen& screen, int16_t top, int16_t left, int16_t bottom, int16_t right,
                  uint8_t colour) {
  if (top < 1) top = 1;
  if (left < 1) left = 1;
  if (bottom > kScreenRows) bottom = kScreenRows;
  if (right > kScreenColumns) right = kScreenColumns;
  if (top > bottom || left > right) return;
  screen.RecolourRect(top, left, bottom, right, colour);
}

}  // namespace

void Viewer::PrintAt(int16_t row, int16_t column, const uint8_t* text, uint16_t length,
                     uint8_t colour) {
  // Clipped to the screen: a row off the screen prints nothing, and
  // characters beyond column 80 are dropped rather than running on into the
  // next row (a window may stick out of the screen in a broken book).
  if (row < 1 || row > kScreenRows || column > kScreenColumns) return;
  if (column < 1) {
    const int16_t skipped = static_cast<int16_t>(1 - column);
    if (length <= skipped) return;
    text += skipped;
    length = static_cast<uint16_t>(length - skipped);
    column = 1;
  }
  const uint16_t room = static_cast<uint16_t>(kScreenColumns - column + 1);
  if (length > room) length = room;
  screen_.SetCursorPosition(row, column);
  screen_.PrintAtCursor(text, length, colour);
}

void Viewer::RecolourLink(int16_t link, uint8_t colour) {
  if (link < 1 || link > LinkCount) return;  // only links of the current page
  const LinkSlotEntry& slot = LinkSlot[link - 1];
  link_row_ = static_cast<int16_t>(PageWindow.top + HighByte(slot.packed_position));
  link_first_column_ = static_cast<int16_t>(PageWindow.left + LowByte(slot.packed_position));
  link_last_column_ = static_cast<int16_t>(link_first_column_ + slot.length + 1);
  RecolourArea(screen_, link_row_, link_first_column_, link_row_, link_last_column_, colour);
}

void Viewer::ShowPage() {
  screen_.HideCursor();
  // A page beyond the book, 0, or negative as a 16-bit value (a stored
  // target of 32768 or more) is shown as page 1.
  if (CurrentPage > header_.page_count) CurrentPage = 1;
  if (CurrentPage < 1) CurrentPage = 1;

  // The page block's reads continue one from another, so the rows are read
  // before the link records, which are read at their own positions.
  ReadPageRecord(CurrentPage);
  ReadTextRows();
  ReadLinks();
  DrawPage(true);
}

void Viewer::DrawPage(bool with_emphasis) {
  ShownLink = 0;
  ArrowColour = static_cast<uint8_t>(((TextColour & 0x07) * 16) + (TextColour / 16));
  SelectedLinkColour = (LinkColour / 16) != 0 ? kWhiteOnBlack : kBlackOnGrey;

  // The old page stays on the screen until here.
  if (!shade_shown_)
    screen_.RestoreRect(1, 1, kScreenRows, kScreenColumns, ShadedScreen, kScreenCells);
  shade_shown_ = false;
  mouse_.MouseHide();
  DrawWindow();
  if (with_emphasis) DrawEmphasis();
  for (int16_t i = 1; i <= LinkCount; ++i) RecolourLink(i, LinkColour);
  DrawTextRows();
  mouse_.MouseShow();
}

PageIndexEntry Viewer::ReadPageIndexEntry(int16_t page) {
  // Reads go into zeroed records: a read that comes up short (a position past
  // the end of the file) leaves zeros behind.
  uint8_t entry_bytes[kPageIndexEntrySize] = {};
  runtime_.ReadAt(
      kBookFile,
      header_.page_index_position + static_cast<uint32_t>(page - 1) * kPageIndexEntrySize,
      entry_bytes, kPageIndexEntrySize);
  return DecodePageIndexEntry(entry_bytes);
}

void Viewer::ReadPageRecord(int16_t page_number) {
  const PageIndexEntry entry = ReadPageIndexEntry(page_number);

  uint8_t page_bytes[kPageRecordSize] = {};
  runtime_.ReadAt(kBookFile, entry.block_position, page_bytes, kPageRecordSize);
  const PageRecord page = DecodePageRecord(page_bytes);

  FrameColour = page.frame_colour;
  TextColour = page.text_colour;
  EmphasisColour = page.emphasis_colour;
  LinkColour = page.link_colour;
  if (MonoMode != 0) {
    FrameColour = kMonoColour;
    TextColour = kMonoColour;
    EmphasisColour = kMonoBrightColour;
    LinkColour = kMonoBrightColour;
  }
  LinkCount = page.link_count;  // one byte: always within the 255-entry tables
  NextPageFlag = page.next_page_flag;
  FrameStyle = page.frame_style;

  memset(page_links_, 0, sizeof page_links_);
  memset(LinkSlot, 0, sizeof LinkSlot);
  for (int16_t i = 0; i < LinkCount; ++i) {
    uint8_t bytes[kPageLinkRecordSize] = {};
    runtime_.ReadNext(kBookFile, bytes, kPageLinkRecordSize);
    page_links_[i] = DecodePageLinkRecord(bytes);
  }

  PageWindow.top = HighByte(static_cast<int16_t>(page.window_position));
  PageWindow.left = LowByte(static_cast<int16_t>(page.window_position));
  PageWindow.rows = HighByte(static_cast<int16_t>(page.window_size));
  PageWindow.columns = LowByte(static_cast<int16_t>(page.window_size));
  // Clip: more rows than the row table holds are cut to its 23 rows, and the
  // window is drawn that high. Columns are one byte and always fit a row.
  if (PageWindow.rows > kMaxRows) PageWindow.rows = kMaxRows;
  PageWindow.bottom = static_cast<int16_t>(PageWindow.top + PageWindow.rows + 1);
  PageWindow.right = static_cast<int16_t>(PageWindow.left + PageWindow.columns + 1);
}

void Viewer::ReadTextRows() {
  const int16_t rows = PageWindow.rows;
  const int16_t columns = PageWindow.columns;
  uint8_t line_lengths[kMaxRows] = {};
  runtime_.ReadNext(kBookFile, line_lengths, static_cast<uint16_t>(rows));

  for (int16_t r = 0; r < rows; ++r) {
    uint8_t* row = TextRows[r];
    memset(row, kBlank, static_cast<size_t>(columns));
    if (line_lengths[r] == 0) continue;
    uint8_t coded[kMaxCodedLine] = {};
    runtime_.ReadNext(kBookFile, coded, line_lengths[r]);
    const ExpandedLine& line = expander_.ExpandLine(coded, line_lengths[r]);
    const uint16_t kept = line.length < columns ? line.length : static_cast<uint16_t>(columns);
    memcpy(row, line.characters, kept);
  }
}

void Viewer::ReadLinks() {
  const int16_t rows = PageWindow.rows;
  const int16_t columns = PageWindow.columns;
  for (int16_t i = 0; i < LinkCount; ++i) {
    const PageLinkRecord& page_link = page_links_[i];
    if (page_link.link_number == 0) continue;
    LinkSlotEntry& slot = LinkSlot[i];
    slot.packed_position = static_cast<int16_t>(page_link.packed_position);

    LinkRecord record{};
    const uint16_t read_length = ReadLinkText(page_link.link_number, record);
    const uint8_t* const text = link_text_;
    slot.length = static_cast<int16_t>(record.text_length);
    slot.target_page = static_cast<int16_t>(record.target_page);

    // Skip: a link row of 0 or beyond the rows writes no text (its highlight
    // is still drawn where its position says, clipped to the screen).
    const int16_t link_row = HighByte(slot.packed_position);
    const int16_t start = LowByte(slot.packed_position);
    if (link_row >= 1 && link_row <= rows && start >= 1 && start <= columns) {
      const int16_t room = static_cast<int16_t>(columns - start + 1);
      const uint16_t copied = read_length < room ? read_length : static_cast<uint16_t>(room);
      memcpy(&TextRows[link_row - 1][start - 1], text, copied);
    }
    slot.first_letter = FirstLetter(text, read_length);
  }
}

uint16_t Viewer::ReadLinkText(uint16_t link_number, LinkRecord& record) {
  // A link number beyond the link table reads past it; the read comes up
  // short and the record is zero (target page 0, no text). The records and
  // the texts are read ahead: a page's links, and the search's, mostly
  // follow one another.
  record = DecodeLinkRecord(ReadAhead(
      kLinkRecords,
      header_.link_table_position + static_cast<uint32_t>(link_number - 1) * kLinkRecordSize,
      kLinkRecordSize));
  // Clip: no row holds more than kRowCapacity characters, so only that much
  // of a longer text is read; its first letter is looked for in that part.
  const uint16_t length = record.text_length < kRowCapacity ? record.text_length : kRowCapacity;
  link_text_ = ReadAhead(kLinkTexts, record.text_position, length);
  return length;
}

void Viewer::DrawWindow() {
  const PageWindowState& w = PageWindow;
  // The window and its frame may lie partly or wholly off the screen; the
  // fill and the frame are clipped to the page by the screen operations.
  screen_.FillRect(w.top, w.left, w.bottom, w.right, TextColour, kVisiblePage);
  const int32_t style = FrameStyle < 0 ? -static_cast<int32_t>(FrameStyle) : FrameStyle;
  screen_.DrawBox(w.top, w.left, w.bottom, w.right, static_cast<uint16_t>(style), FrameColour,
                  kVisiblePage);
  if (FrameStyle < 0) {
    RecolourArea(screen_, static_cast<int16_t>(w.top + 1), static_cast<int16_t>(w.right + 1),
                 w.bottom, static_cast<int16_t>(w.right + 2), kShadowColour);
    RecolourArea(screen_, static_cast<int16_t>(w.bottom + 1), static_cast<int16_t>(w.left + 2),
                 static_cast<int16_t>(w.bottom + 1), static_cast<int16_t>(w.right + 2),
                 kShadowColour);
  }
  if (NextPageFlag != 0) {
    PrintAt(static_cast<int16_t>(w.bottom - 1), w.right, &kArrowDown, 1, ArrowColour);
  }
  if (HistoryDepth != 0) {
    PrintAt(static_cast<int16_t>(w.top + 1), w.right, &kArrowUp, 1, ArrowColour);
  }
}

void Viewer::DrawEmphasis() {
  const PageWindowState& w = PageWindow;
  for (int16_t r = 1; r <= w.rows; ++r) {
    const int16_t screen_row = static_cast<int16_t>(w.top + r);
    MarkEmphasis(TextRows[r - 1], w.columns, EmphasisMarker, [&](int16_t opening, int16_t closing) {
      RecolourArea(screen_, screen_row, static_cast<int16_t>(w.left + 1 + opening), screen_row,
                   static_cast<int16_t>(w.left + 1 + closing), EmphasisColour);
    });
  }
}

void Viewer::DrawTextRows() {
  const PageWindowState& w = PageWindow;
  if (w.columns < 2) return;  // a row of 0 or 1 columns shows no character
  // Characters only: every cell keeps the attribute the layers below gave it.
  for (int16_t r = 1; r <= w.rows; ++r) {
    PrintAt(static_cast<int16_t>(w.top + r), static_cast<int16_t>(w.left + 2), TextRows[r - 1],
            static_cast<uint16_t>(w.columns - 1), kCharactersOnly);
  }
}

}  // namespace leafwell

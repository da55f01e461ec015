// The title index: the book's titles in their sorted order as pages of
// links, drawn in the first page's window and colours, one title a row,
// headed "Index (k/n)" on the window's top frame. The order is the book's
// title order table; a table that does not name every page exactly once
// (a book is outside input) is replaced by the viewer's own order.
#include <cstddef>
#include <cstring>

#include "viewer/letter_case.h"
#include "viewer/viewer.h"

namespace leafwell {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr int16_t kTitleColumn = 2;  // the position of a title in its row
// The part of a title that orders it: what a row can show.
constexpr uint16_t kComparedLength = kShownColumns;
constexpr uint16_t kOrderChunk = 256;  // table entries read at a time
// The search's room holds the table entries read and a bit per page, or the
// viewer's own order of every page the index lists.
static_assert(2 * kOrderChunk + (kMaxPages + 7) / 8 <= kMaxPageBlock);
static_assert(2 * kMaxPages <= kMaxPageBlock);

uint16_t ReadU16At(const uint8_t* bytes, ptrdiff_t index) { return ReadU16(bytes + 2 * index); }
void WriteU16At(uint8_t* bytes, ptrdiff_t index, uint16_t value) {
  WriteU16(bytes + 2 * index, value);
}

// Writes the number's decimal digits; returns how many.
int PutNumber(uint8_t* out, int value) {
  int count = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
  for (int k = count - 1; k >= 0; --k, value /= 10) out[k] = static_cast<uint8_t>('0' + value % 10);
  return count;
}

}  // namespace

uint16_t Viewer::ReadTitle(int16_t page, uint8_t* out, uint16_t capacity) {
  const PageIndexEntry entry = ReadPageIndexEntry(page);
  const uint16_t length = entry.title_length < capacity ? entry.title_length : capacity;
  return runtime_.ReadAt(kBookFile, entry.title_position, out, length);
}

bool Viewer::CheckTitleOrder() {
  // Every entry must name a page of the book, and no page twice: a bit per
  // page, kept in the search's room behind the entries being read.
  const int16_t count = TitleCount();
  uint8_t* const entries = scan_block_;
  uint8_t* const seen = scan_block_ + 2 * ptrdiff_t{kOrderChunk};
  memset(seen, 0, (kMaxPages + 7) / 8);
  for (int16_t done = 0; done < count;) {
    const int16_t chunk =
        static_cast<int16_t>(count - done < kOrderChunk ? count - done : kOrderChunk);
    const uint16_t size = static_cast<uint16_t>(2 * chunk);
    if (runtime_.ReadAt(kBookFile, header_.title_order_position + 2u * static_cast<uint16_t>(done),
                        entries, size) != size) {
      return false;
    }
    for (int16_t k = 0; k < chunk; ++k) {
      const uint16_t page = ReadU16At(entries, k);
      if (page >= count || (seen[page / 8] & (1 << (page % 8))) != 0) return false;
      seen[page / 8] = static_cast<uint8_t>(seen[page / 8] | (1 << (page % 8)));
    }
    done = static_cast<int16_t>(done + chunk);
  }
  return true;
}

int16_t Viewer::TitlePage(int16_t entry) {
  // Checked at the first title asked for, however the index was reached (a
  // web page's history opens an index page directly).
  if (!order_checked_) {
    order_damaged_ = !CheckTitleOrder();
    order_checked_ = true;
  }
  if (order_damaged_) {
    if (!order_sorted_) SortTitles();
    return static_cast<int16_t>(ReadU16At(scan_block_, entry) + 1);
  }
  uint8_t bytes[2] = {};
  runtime_.ReadAt(kBookFile, header_.title_order_position + 2u * static_cast<uint16_t>(entry),
                  bytes, 2);
  return static_cast<int16_t>(ReadU16(bytes) + 1);
}

void Viewer::SortTitles() {
  // Heap sort of the page numbers (0-based, as the table holds them) in the
  // search's room, by title without regard to case, then by page number.
  const int16_t count = TitleCount();
  uint8_t* const order = scan_block_;
  for (int16_t k = 0; k < count; ++k) WriteU16At(order, k, static_cast<uint16_t>(k));
  const auto before = [&](int16_t a, int16_t b) {
    const uint16_t page_a = ReadU16At(order, a), page_b = ReadU16At(order, b);
    uint8_t title_a[kComparedLength], title_b[kComparedLength];
    const uint16_t length_a = ReadTitle(static_cast<int16_t>(page_a + 1), title_a, kComparedLength);
    const uint16_t length_b = ReadTitle(static_cast<int16_t>(page_b + 1), title_b, kComparedLength);
    for (uint16_t i = 0; i < length_a && i < length_b; ++i) {
      const uint8_t ca = UpperCase437(title_a[i]), cb = UpperCase437(title_b[i]);
      if (ca != cb) return ca < cb;
    }
    if (length_a != length_b) return length_a < length_b;
    return page_a < page_b;
  };
  const auto swap = [&](int16_t a, int16_t b) {
    const uint16_t page_a = ReadU16At(order, a);
    WriteU16At(order, a, ReadU16At(order, b));
    WriteU16At(order, b, page_a);
  };
  const auto sift_down = [&](int16_t root, int16_t end) {
    for (;;) {
      int16_t child = static_cast<int16_t>(2 * root + 1);
      if (child >= end) return;
      if (child + 1 < end && before(child, static_cast<int16_t>(child + 1))) ++child;
      if (!before(root, child)) return;
      swap(root, child);
      root = child;
    }
  };
  for (int16_t k = static_cast<int16_t>(count / 2 - 1); k >= 0; --k) sift_down(k, count);
  for (int16_t end = static_cast<int16_t>(count - 1); end > 0; --end) {
    swap(0, end);
    sift_down(0, end);
  }
  order_sorted_ = true;
}

int16_t Viewer::TitleCount() const {
  // A broken book may claim more pages than the format allows; the index
  // (and the viewer's own order, kept in a buffer sized by the limit) lists
  // the pages up to the limit.
  if (header_.page_count < 0) return 0;
  return header_.page_count < kMaxPages ? header_.page_count : static_cast<int16_t>(kMaxPages);
}

int16_t Viewer::IndexRows() const { return PageWindow.rows < 1 ? 1 : PageWindow.rows; }

int16_t Viewer::IndexPageCount() const {
  return static_cast<int16_t>((TitleCount() + IndexRows() - 1) / IndexRows());
}

void Viewer::ShowTitleIndex() {
  if (TitleCount() < 1) return;
  // The index opens at the title of the page it was asked from.
  int16_t entry = 0;
  while (entry < TitleCount() && TitlePage(entry) != CurrentPage) ++entry;
  if (entry == TitleCount()) entry = 0;
  PushHistory();
  ReadPageRecord(1);  // for the index's rows
  CurrentPage = static_cast<int16_t>(-(entry / IndexRows() + 1));
  CurrentLink = static_cast<int16_t>(entry % IndexRows() + 1);
  ShowIndexPage();
}

void Viewer::ShowIndexPage() {
  screen_.HideCursor();
  ReadPageRecord(1);  // the first page's window and colours; its links are dropped
  const int rows = PageWindow.rows, columns = PageWindow.columns;
  const int pages = IndexPageCount();
  int number = -CurrentPage;
  if (number > pages) number = pages;
  CurrentPage = static_cast<int16_t>(-number);
  memset(LinkSlot, 0, sizeof LinkSlot);
  LinkCount = 0;
  // A title and its highlight stay inside the window; a longer one is cut,
  // ending in "...".
  const int room = columns - kTitleColumn - 1;
  for (int r = 0; r < rows; ++r) {
    uint8_t* row = TextRows[r];
    memset(row, kBlank, static_cast<size_t>(columns));
    const int entry = (number - 1) * rows + r;
    if (entry >= TitleCount() || room < 1) continue;
    const int16_t page = TitlePage(static_cast<int16_t>(entry));
    uint8_t* title = row + kTitleColumn - 1;
    int length = ReadTitle(page, title, static_cast<uint16_t>(room + 1));
    if (length > room) {
      length = room;
      if (room > 3) memset(title + room - 3, '.', 3);
    }
    memset(title + length, kBlank, static_cast<size_t>(room + 1 - length));
    LinkSlot[LinkCount++] = {page, static_cast<int16_t>((r + 1) << 8 | kTitleColumn),
                             static_cast<int16_t>(length),
                             FirstLetter(title, static_cast<uint16_t>(length))};
  }
  if (CurrentLink > LinkCount) CurrentLink = 1;
  NextPageFlag = number < pages ? 1 : 0;
  DrawPage(false);

  // " Index (k/n) " centred on the top frame row.
  uint8_t heading[24] = " Index (";
  int length = 8;
  length += PutNumber(heading + length, number);
  heading[length++] = '/';
  length += PutNumber(heading + length, pages);
  heading[length++] = ')';
  heading[length++] = ' ';
  if (length > columns) length = columns;
  PrintAt(PageWindow.top, static_cast<int16_t>(PageWindow.left + 1 + (columns - length) / 2),
          heading, static_cast<uint16_t>(length), FrameColour);
}

}  // namespace leafwell

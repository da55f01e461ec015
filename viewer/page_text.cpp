// A page's text as the reader sees it, read for the search apart from the
// page on the screen: the rows as shown (link texts written in, emphasis
// markers as the blanks they show as), then one run of folded characters in
// which a row break is a blank and blanks run together.
//
// Most pages of a search hold no hit. Before a page is expanded, its coded
// lines and link texts are looked through for the forms a character of the
// search takes there; a page without any is passed over. A book is outside
// input: everything read is kept inside the scan buffers, and a short read
// leaves zeros, as it does for the page on the screen.
#include <cstddef>
#include <cstring>

#include "viewer/letter_case.h"
#include "viewer/viewer.h"

namespace leafwell {

namespace {

constexpr uint8_t kBlank = 0x20;
// Lead bytes 80h..FBh code a blank and the character lead - 80h.
constexpr uint8_t kBlankPair = 0x80;
constexpr uint8_t kFirstUnpairable = 0x7C;
// Letters from the most common in English text to the least: the search
// looks for its least common character.
constexpr char kCommonFirst[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
constexpr int16_t kOtherCharacterRank = 21;  // between V and K

uint8_t HighByte(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
uint8_t LowByte(uint16_t value) { return static_cast<uint8_t>(value); }

}  // namespace

void Viewer::ChooseAnchor() {
  int best_rank = -1;
  uint8_t anchor = kBlank;
  for (int i = 0; i < query_length_; ++i) {
    const uint8_t c = query_[i];
    int rank = kOtherCharacterRank;
    for (int k = 0; kCommonFirst[k] != 0; ++k) {
      if (static_cast<uint8_t>(kCommonFirst[k]) == c) rank = k;
    }
    if (c != kBlank && rank > best_rank) {
      best_rank = rank;
      anchor = c;
    }
  }
  // Blanks only: every page is looked at.
  int count = 0;
  if (anchor != kBlank) {
    anchor_forms_[count++] = anchor;
    const uint8_t small = LowerCase437(anchor);
    if (small != anchor) anchor_forms_[count++] = small;
  }
  anchor_plain_count_ = static_cast<int16_t>(count);
  for (int k = 0; k < anchor_plain_count_; ++k) {
    if (anchor_forms_[k] < kFirstUnpairable) {
      anchor_forms_[count++] = static_cast<uint8_t>(kBlankPair + anchor_forms_[k]);
    }
  }
  anchor_form_count_ = static_cast<int16_t>(count);
}

bool Viewer::MayHoldAnchor(const uint8_t* bytes, uint16_t length, bool coded) const {
  if (anchor_form_count_ == 0) return true;
  // In a coded line the character stands as itself (plain, escaped or as a
  // run's fill) or paired with the blank before it; in a link text, plain.
  const int forms = coded ? anchor_form_count_ : anchor_plain_count_;
  for (int k = 0; k < forms; ++k) {
    if (memchr(bytes, anchor_forms_[k], length) != nullptr) return true;
  }
  return false;
}

bool Viewer::ReadPageText(int16_t page) {
  uint8_t entry_bytes[kPageIndexEntrySize] = {};
  runtime_.ReadAt(
      kBookFile,
      header_.page_index_position + static_cast<uint32_t>(page - 1) * kPageIndexEntrySize,
      entry_bytes, kPageIndexEntrySize);

  // The block's parts continue one from another: the record, then the page
  // links and the line lengths in one read, then all coded lines in one.
  uint8_t* const block = scan_block_;
  memset(block, 0, kPageRecordSize);
  runtime_.ReadAt(kBookFile, DecodePageIndexEntry(entry_bytes).block_position, block,
                  kPageRecordSize);
  const PageRecord record = DecodePageRecord(block);
  int rows = HighByte(record.window_size);
  if (rows > kMaxRows) rows = kMaxRows;  // clipped as for the screen
  const int columns = LowByte(record.window_size);
  const int links = record.link_count;
  uint8_t* const page_links = block + kPageRecordSize;
  uint8_t* const lengths = page_links + static_cast<ptrdiff_t>(links) * kPageLinkRecordSize;
  uint8_t* const coded = lengths + rows;
  ReadZeroed(page_links, static_cast<uint16_t>(coded - page_links));
  uint16_t coded_size = 0;
  for (int r = 0; r < rows; ++r) coded_size = static_cast<uint16_t>(coded_size + lengths[r]);
  ReadZeroed(coded, coded_size);
  scan_text_at_ = static_cast<int16_t>(coded - block);
  scan_row_count_ = static_cast<int16_t>(rows);
  int shown = columns - 1;
  if (shown < 0) shown = 0;
  if (shown > kShownColumns) shown = kShownColumns;
  scan_shown_ = static_cast<int16_t>(shown);
  if (!MayHoldAnchor(coded, coded_size, true) && !ScanLinks(page_links, links, false)) {
    return false;
  }

  // The rows as the screen shows them: cut at the window's columns, and at
  // most what the screen can show of a row; then the link texts in them.
  const uint8_t* line = coded;
  for (int r = 0; r < rows; ++r) {
    uint8_t* row = scan_rows_[r];
    memset(row, kBlank, kShownColumns);
    if (lengths[r] == 0) continue;
    const ExpandedLine& expanded = expander_.ExpandLine(line, lengths[r]);
    line += lengths[r];
    int kept = expanded.length;
    if (kept > shown) kept = shown;
    memcpy(row, expanded.characters, static_cast<size_t>(kept));
  }
  ScanLinks(page_links, links, true);
  return true;
}

bool Viewer::ScanLinks(const uint8_t* page_links, int links, bool write) {
  bool may = false;
  for (int i = 0; i < links; ++i) {
    const PageLinkRecord page_link =
        DecodePageLinkRecord(page_links + static_cast<ptrdiff_t>(i) * kPageLinkRecordSize);
    if (page_link.link_number == 0) continue;
    LinkRecord link{};
    uint8_t text[kRowCapacity];
    const int length = ReadLinkText(page_link.link_number, link, text);
    may = may || MayHoldAnchor(text, static_cast<uint16_t>(length), false);
    // Placed and cut as on the screen, over the blanks left for them.
    const int link_row = HighByte(page_link.packed_position);
    const int start = LowByte(page_link.packed_position);
    if (!write || link_row < 1 || link_row > scan_row_count_ || start < 1) continue;
    for (int k = 0; k < length && start - 1 + k < scan_shown_; ++k) {
      scan_rows_[link_row - 1][start - 1 + k] = text[k];
    }
  }
  return may;
}

void Viewer::ReadZeroed(uint8_t* record, uint16_t count) {
  // What a short read does not deliver reads as zero, as on the screen's
  // side, where every record is zero before its read.
  const uint16_t delivered = count != 0 ? runtime_.ReadNext(kBookFile, record, count) : 0;
  memset(record + delivered, 0, count - delivered);
}

int16_t Viewer::BuildText(int16_t mark_start, int16_t mark_end) {
  // The text goes where the coded lines were; it is never longer than they
  // leave room for (23 rows of 78 characters and their breaks).
  uint8_t* const text = scan_block_ + scan_text_at_;
  const bool marking = mark_start < mark_end;
  if (marking) mark_count_ = 0;
  int n = 0;
  text[n++] = kBlank;  // a page begins as after a row break
  for (int r = 0; r < scan_row_count_; ++r) {
    for (int p = 0; p < scan_shown_; ++p) {
      uint8_t c = scan_rows_[r][p];
      if (c == EmphasisMarker) c = kBlank;
      c = UpperCase437(c);
      if (c == kBlank && text[n - 1] == kBlank) continue;
      // A hit marks its characters and the blanks between them in a row,
      // not the blanks that run on to a row's end.
      if (marking && n >= mark_start && n < mark_end && c != kBlank) {
        const int16_t row = static_cast<int16_t>(r + 1), position = static_cast<int16_t>(p + 1);
        if (mark_count_ > 0 && marks_[mark_count_ - 1].row == row) {
          marks_[mark_count_ - 1].last = position;
        } else if (mark_count_ < kMaxRows) {
          marks_[mark_count_++] = {row, position, position};
        }
      }
      text[n++] = c;
    }
    if (text[n - 1] != kBlank) text[n++] = kBlank;
  }
  return static_cast<int16_t>(n);
}

int16_t Viewer::FindInText(int16_t length, int16_t from) const {
  const uint8_t* const text = scan_block_ + scan_text_at_;
  const int last = length - query_length_;
  for (int i = from; i <= last; ++i) {
    const void* at = memchr(text + i, query_[0], static_cast<size_t>(last - i) + 1);
    if (at == nullptr) return -1;
    i = static_cast<int>(static_cast<const uint8_t*>(at) - text);
    if (memcmp(text + i, query_, static_cast<size_t>(query_length_)) == 0) {
      return static_cast<int16_t>(i);
    }
  }
  return -1;
}

}  // namespace leafwell

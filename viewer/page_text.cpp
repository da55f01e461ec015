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
constexpr uint8_t kCaseBit = 0x20;
// Letters from the most common in English text to the least: the search
// looks for its least common character.
constexpr char kCommonFirst[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
constexpr int16_t kOtherCharacterRank = 21;  // between V and K

// Where each kind is read ahead in the search's room, by ReadAheadKind.
struct ReadAheadRoom {
  uint16_t at, size;
};
constexpr uint16_t kPageEntriesAt = kPageBlockRoom;
constexpr ReadAheadRoom kReadAheadRooms[] = {
    {kPageEntriesAt, kPageEntryRoom},
    {0, kPageBlockRoom},
    {kPageEntriesAt + kPageEntryRoom, kLinkRecordRoom},
    {kPageEntriesAt + kPageEntryRoom + kLinkRecordRoom, kLinkTextRoom}};

uint8_t HighByte(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
uint8_t LowByte(uint16_t value) { return static_cast<uint8_t>(value); }

// Sets the bits in every byte, eight bytes in two instructions: the coded
// lines of every page the search passes are folded so. The last step may
// pass over up to 7 bytes after the end, which are put back: behind the page
// blocks lie the page index entries, read before any block.
static_assert(kPageEntryRoom >= 8);
void Fold(uint8_t* bytes, uint16_t length, uint8_t bits) {
  // A packed word: every compiler takes it as unaligned (a typedef's lower
  // alignment is lost through a pointer by some), and x86 loads it as one.
  struct __attribute__((__packed__, __may_alias__)) Word {
    uint32_t bits;
  };
  const uint32_t wide = bits * 0x01010101u;
  Word* const end = reinterpret_cast<Word*>(bytes + length);
  const uint32_t after[2] = {end[0].bits, end[1].bits};
  for (Word* words = reinterpret_cast<Word*>(bytes); words < end; words += 2) {
    words[0].bits |= wide;
    words[1].bits |= wide;
  }
  end[0].bits = after[0];
  end[1].bits = after[1];
}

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
  const uint8_t small = LowerCase437(anchor);
  if (anchor != kBlank) {
    anchor_forms_[count++] = anchor;
    if (small != anchor) anchor_forms_[count++] = small;
  }
  anchor_plain_count_ = static_cast<int16_t>(count);
  // In a coded line the character stands as itself (plain, escaped or as a
  // run's fill) or paired with the blank before it, 80h above itself; a
  // letter's two cases differ by 20h. With those bits set in every byte the
  // forms are one, found in one look.
  uint8_t fold = anchor < kFirstUnpairable ? kBlankPair : 0;
  if (small == anchor + kCaseBit) fold = static_cast<uint8_t>(fold | kCaseBit);
  fold_bits_ = fold;
  anchor_forms_[2] = static_cast<uint8_t>(anchor | fold);
}

bool Viewer::MayHoldAnchor(uint8_t* bytes, uint16_t length, bool coded) const {
  if (anchor_plain_count_ == 0) return true;
  // Coded lines folded where the forms allow, in place (a page that passes
  // is read again); a link text holds the character plain.
  if (coded && fold_bits_ != 0) {
    Fold(bytes, length, fold_bits_);
    return memchr(bytes, anchor_forms_[2], length) != nullptr;
  }
  for (int k = 0; k < anchor_plain_count_; ++k) {
    if (memchr(bytes, anchor_forms_[k], length) != nullptr) return true;
  }
  return false;
}

uint8_t* Viewer::ReadAhead(ReadAheadKind kind, uint32_t position, uint16_t count) {
  uint8_t* const bytes = scan_block_ + kReadAheadRooms[kind].at;
  const uint16_t size = kReadAheadRooms[kind].size;
  const uint32_t offset = position - read_ahead_start_[kind];
  if (read_ahead_held_[kind] && offset <= static_cast<uint32_t>(size - count)) {
    return bytes + offset;
  }
  // What a short read does not deliver reads as zero, as on the screen's
  // side, where every record is zero before its read.
  const uint16_t delivered = runtime_.ReadAt(kBookFile, position, bytes, size);
  memset(bytes + delivered, 0, size - delivered);
  read_ahead_start_[kind] = position;
  read_ahead_held_[kind] = true;
  return bytes;
}

bool Viewer::ReadPageText(int16_t page) {
  const uint8_t* const entry =
      ReadAhead(kPageEntries,
                header_.page_index_position + static_cast<uint32_t>(page - 1) * kPageIndexEntrySize,
                kPageIndexEntrySize);
  const uint32_t block_position = DecodePageIndexEntry(entry).block_position;

  // The block's parts continue one from another: the record, the page
  // links, the line lengths, the coded lines; a block at the format's
  // limits fits in the room from where it starts.
  uint8_t* block = ReadAhead(kPageBlocks, block_position, kMaxPageBlock);
  const PageRecord record = DecodePageRecord(block);
  int rows = HighByte(record.window_size);
  if (rows > kMaxRows) rows = kMaxRows;  // clipped as for the screen
  const int columns = LowByte(record.window_size);
  const int links = record.link_count;
  const int lengths_at = kPageRecordSize + links * kPageLinkRecordSize;
  const int coded_at = lengths_at + rows;
  uint16_t coded_size = 0;
  for (int r = 0; r < rows; ++r) {
    coded_size = static_cast<uint16_t>(coded_size + block[lengths_at + r]);
  }
  scan_text_at_ = static_cast<int16_t>(coded_at);
  scan_row_count_ = static_cast<int16_t>(rows);
  int shown = columns - 1;
  if (shown < 0) shown = 0;
  if (shown > kShownColumns) shown = kShownColumns;
  scan_shown_ = static_cast<int16_t>(shown);
  if (!MayHoldAnchor(block + coded_at, coded_size, true) &&
      !ScanLinks(block + kPageRecordSize, links, false)) {
    return false;
  }
  // The look may have folded the coded lines, and the text is built over
  // what follows them: the block is read again at the room's start, and
  // the room is not kept for the next page.
  DropReadAhead(kPageBlocks);
  block = ReadAhead(kPageBlocks, block_position, kMaxPageBlock);
  DropReadAhead(kPageBlocks);
  const uint8_t* const page_links = block + kPageRecordSize;
  const uint8_t* const lengths = block + lengths_at;
  const uint8_t* const coded = block + coded_at;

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
    const uint16_t length = ReadLinkText(page_link.link_number, link);
    uint8_t* const text = link_text_;
    may = may || MayHoldAnchor(text, length, false);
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

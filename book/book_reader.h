// Reads a whole book, from the bytes of any file, into a raw model for the
// authoring tool's check, dump and unpack commands. The model holds what is
// stored, unjudged; the reader only notes where a read fell past the end of
// the file, so that a checker can say what is wrong with a broken book.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/records.h"
#include "codepage/code_page.h"

namespace leafwell {

// Where a part of the book lies: bytes [start, end) of the file. Offsets are
// 64-bit so that a stored position plus a size never wraps; a region may
// reach past the end of the file when the stored positions say so.
struct BookRegion {
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t size() const { return end - start; }
  bool operator==(const BookRegion&) const = default;
};

// A read that fell (partly) past the end of the file. The bytes that were
// missing read as zero, as a short read leaves the viewer's zeroed records.
struct BookProblem {
  uint64_t offset = 0;  // where the read began
  std::string message;  // what was read, for example "page 3 line lengths"
};

// One page as the viewer finds it through its index entry.
struct RawPage {
  BookRegion index_entry;  // the 10 bytes of its PageIndexEntry
  PageIndexEntry index{};
  PageRecord record{};
  std::vector<PageLinkRecord> links;  // record.link_count entries, as stored
  std::vector<uint8_t> line_lengths;  // rows() bytes
  // The rows' coded bytes one after another, each as long as its length,
  // and for each row what ExpandLine makes of its bytes (at most
  // kExpansionBufferSize characters, uncut by the page's columns).
  std::vector<uint8_t> coded;
  std::vector<std::string> lines;
  std::string title;  // index.title_length bytes at index.title_position
  // From the block position to the end of the last coded line: PageRecord,
  // link records, LineLengths and coded lines, read one after the other.
  BookRegion block;
  BookRegion title_region;

  uint8_t top() const { return static_cast<uint8_t>(record.window_position >> 8); }
  uint8_t left() const { return static_cast<uint8_t>(record.window_position); }
  uint8_t rows() const { return static_cast<uint8_t>(record.window_size >> 8); }
  uint8_t columns() const { return static_cast<uint8_t>(record.window_size); }
  // Row r's coded bytes (none when its length is 0).
  std::span<const uint8_t> coded_line(size_t r) const;
};

// One entry of the link table with its text.
struct RawLink {
  BookRegion entry;  // the 8 bytes of its LinkRecord
  LinkRecord record{};
  std::string text;  // record.text_length bytes at record.text_position
  BookRegion text_region;
};

// Where each region of the book lies by its stored positions, for the test
// that each begins where the one before it ends. A region made of pieces
// (page blocks, titles, link texts) runs from the start of its first piece
// to the end of its last, in page or link order; the pieces themselves are
// in RawPage and RawLink. A region with no pieces (no pages, no links) is
// empty and placed at the end of the region before it.
struct BookRegions {
  BookRegion header;
  BookRegion page_blocks;
  BookRegion titles;
  BookRegion title_order;
  BookRegion page_index;
  BookRegion link_texts;
  BookRegion link_table;
  BookRegion trailer;
};

struct RawBook {
  uint64_t file_size = 0;
  BookTrailer trailer{};
  BookHeader header{};
  // Pages 1 to header.page_count (none when it is 0 or negative), and link
  // table entries 1 to header.link_count. Fewer when reading stopped because
  // the book would not fit RawBookByteLimit (a problem says so).
  std::vector<RawPage> pages;
  std::vector<RawLink> links;
  std::vector<uint16_t> title_order;  // header.page_count entries, 0-based pages
  BookRegions regions;
  // Reads past the end of the file and reading stopped early, in the order
  // met; at most kBookProblemLimit, then unlisted_problems counts the rest.
  std::vector<BookProblem> problems;
  size_t unlisted_problems = 0;
};

// The bytes the reader keeps of a book in a file of file_size bytes: what a
// book within the format's limits can need, and no more, so that a few
// damaged bytes declaring thousands of pages cost no more than the file
// could hold. Such a book keeps its own bytes (lines, titles and texts
// each lie in the file once) and, for each page, its rows expanded and the
// model's records; each of its pages takes at least its index entry, its
// record and its title order entry of the file.
size_t RawBookByteLimit(uint64_t file_size);

// The problems the reader lists; past this it only counts them.
inline constexpr size_t kBookProblemLimit = 1000;

struct BookReadResult {
  std::optional<RawBook> book;  // set when both magic numbers were found
  std::string error;            // otherwise why the book was rejected
};

// Reads the book at the end of file (the whole program file). Rejects only a
// file whose last 52 bytes do not begin with the trailer magic or whose header
// (at the trailer's header position) does not hold the header magic.
BookReadResult ReadBook(std::span<const uint8_t> file);

// The code page the book's texts are shown through: the one its trailer
// names, or 437 when leafwell does not know that one.
inline const CodePage& BookTextPage(const RawBook& book) {
  return ShownCodePage(BookCodePage(book.trailer.code_page));
}

// The same for a whole program file, from its trailer alone: code page 437
// when the file ends in none.
inline const CodePage& FileTextPage(std::span<const uint8_t> file) {
  if (file.size() < kTrailerSize) return CodePage437();
  const BookTrailer trailer = DecodeTrailer(file.data() + file.size() - kTrailerSize);
  return trailer.magic == kTrailerMagic ? ShownCodePage(BookCodePage(trailer.code_page))
                                        : CodePage437();
}

}  // namespace leafwell

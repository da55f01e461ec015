#include "tools/leafbook/program/relocate.h"

#include <limits>

#include "book/book_reader.h"
#include "book/records.h"

namespace leafwell {
namespace {

class Relocator {
 public:
  Relocator(std::vector<uint8_t>& out, uint64_t old_start, uint64_t new_start)
      : out_(out), old_start_(old_start), new_start_(new_start) {}

  // Shifts the u32 position stored at offset (an offset of the old file).
  // A position in front of the book cannot move with it; an empty piece's
  // position means nothing and is left as it is.
  void Shift(uint64_t field, const std::string& what, bool empty = false) {
    if (!error_.empty()) return;
    if (field < old_start_ || field + 4 > old_start_ + (out_.size() - new_start_)) {
      error_ = what + " lies outside the book";
      return;
    }
    uint8_t* bytes = out_.data() + (field - old_start_ + new_start_);
    const uint32_t position = ReadU32(bytes);
    if (position < old_start_) {
      if (!empty)
        error_ = what + " points in front of the book, at byte " + std::to_string(position);
      return;
    }
    const uint64_t moved = position - old_start_ + new_start_;
    if (moved > std::numeric_limits<uint32_t>::max()) {
      error_ = what + " would lie beyond 4 GiB";
      return;
    }
    WriteU32(bytes, static_cast<uint32_t>(moved));
  }

  const std::string& error() const { return error_; }

 private:
  std::vector<uint8_t>& out_;
  uint64_t old_start_;
  uint64_t new_start_;
  std::string error_;
};

}  // namespace

bool RelocateBook(std::span<const uint8_t> carrier, std::span<const uint8_t> program,
                  std::vector<uint8_t>& out, std::string& error) {
  const BookReadResult read = ReadBook(carrier);
  if (!read.book) {
    error = read.error;
    return false;
  }
  const RawBook& book = *read.book;
  const uint64_t start = book.trailer.header_position;
  const int page_count = book.header.page_count > 0 ? book.header.page_count : 0;
  if (book.pages.size() != static_cast<size_t>(page_count) ||
      book.links.size() != book.header.link_count) {
    error = "the book is too damaged to move: not every page and link could be read";
    return false;
  }
  out.assign(program.begin(), program.end());
  out.insert(out.end(), carrier.begin() + static_cast<ptrdiff_t>(start), carrier.end());

  Relocator relocator(out, start, program.size());
  relocator.Shift(carrier.size() - kTrailerSize + 2, "the trailer's header position");
  relocator.Shift(start + 54, "the title order table position");
  relocator.Shift(start + 58, "the page index position");
  relocator.Shift(start + 62, "the link table position");
  for (size_t p = 0; p < book.pages.size(); ++p) {
    const RawPage& page = book.pages[p];
    const std::string name = "page " + std::to_string(p + 1) + "'s ";
    relocator.Shift(page.index_entry.start, name + "block position");
    relocator.Shift(page.index_entry.start + 4, name + "title position",
                    page.index.title_length == 0);
  }
  // A book of no pages (a count of 0 or below) still shows page 1 in the
  // viewer, from the index's first entry: it moves with the book.
  const uint64_t first_entry = book.header.page_index_position;
  if (page_count == 0 && first_entry + kPageIndexEntrySize <= carrier.size() - kTrailerSize) {
    const PageIndexEntry entry = DecodePageIndexEntry(carrier.data() + first_entry);
    relocator.Shift(first_entry, "page 1's block position");
    relocator.Shift(first_entry + 4, "page 1's title position", entry.title_length == 0);
  }
  for (size_t n = 0; n < book.links.size(); ++n) {
    const RawLink& link = book.links[n];
    relocator.Shift(link.entry.start + 2, "link " + std::to_string(n + 1) + "'s text position",
                    link.record.text_length == 0);
  }
  if (!relocator.error().empty()) {
    error = "cannot move the book: " + relocator.error();
    return false;
  }
  return true;
}

}  // namespace leafwell

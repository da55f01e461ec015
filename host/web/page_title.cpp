#include "host/web/page_title.h"

#include "book/records.h"

namespace leafwell {
namespace {

// Whether count bytes from position lie inside the book.
bool Inside(std::span<const uint8_t> book, uint64_t position, uint64_t count) {
  return position <= book.size() && count <= book.size() - position;
}

}  // namespace

std::string PageTitle(std::span<const uint8_t> book, int page) {
  if (page < 1 || book.size() < kTrailerSize) return {};
  const BookTrailer trailer = DecodeTrailer(book.data() + book.size() - kTrailerSize);
  if (trailer.magic != kTrailerMagic || !Inside(book, trailer.header_position, kHeaderSize)) {
    return {};
  }
  const BookHeader header = DecodeHeader(book.data() + trailer.header_position);
  if (header.magic != kHeaderMagic || page > header.page_count) return {};
  const uint64_t entry_at =
      header.page_index_position + uint64_t{kPageIndexEntrySize} * static_cast<uint64_t>(page - 1);
  if (!Inside(book, entry_at, kPageIndexEntrySize)) return {};
  const PageIndexEntry entry = DecodePageIndexEntry(book.data() + entry_at);
  if (!Inside(book, entry.title_position, entry.title_length)) return {};
  const uint8_t* first = book.data() + entry.title_position;
  return std::string(first, first + entry.title_length);
}

}  // namespace leafwell

#include "book/page_title.h"

#include "book/records.h"

namespace leafwell {
namespace {

// Reads count bytes at position when they lie inside the book.
bool ReadInside(const BookBytes& book, uint64_t position, uint8_t* out, size_t count) {
  return position <= book.size && count <= book.size - position &&
         book.read(book.context, position, out, count);
}

}  // namespace

size_t ReadPageTitle(const BookBytes& book, int page, uint8_t* out, size_t capacity) {
  uint8_t trailer_bytes[kTrailerSize];
  if (page < 1 || book.size < kTrailerSize ||
      !ReadInside(book, book.size - kTrailerSize, trailer_bytes, kTrailerSize)) {
    return 0;
  }
  const BookTrailer trailer = DecodeTrailer(trailer_bytes);
  uint8_t header_bytes[kHeaderSize];
  if (trailer.magic != kTrailerMagic ||
      !ReadInside(book, trailer.header_position, header_bytes, kHeaderSize)) {
    return 0;
  }
  const BookHeader header = DecodeHeader(header_bytes);
  if (header.magic != kHeaderMagic || page > header.page_count) return 0;
  uint8_t entry_bytes[kPageIndexEntrySize];
  const uint64_t entry_at =
      header.page_index_position + uint64_t{kPageIndexEntrySize} * static_cast<uint64_t>(page - 1);
  if (!ReadInside(book, entry_at, entry_bytes, kPageIndexEntrySize)) return 0;
  const PageIndexEntry entry = DecodePageIndexEntry(entry_bytes);
  const size_t length = entry.title_length < capacity ? entry.title_length : capacity;
  if (!ReadInside(book, entry.title_position, out, length)) return 0;
  return length;
}

}  // namespace leafwell

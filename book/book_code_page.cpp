#include "book/book_code_page.h"

#include "book/records.h"

namespace leafwell {

uint16_t ReadBookCodePage(const BookBytes& book) {
  uint8_t bytes[kTrailerSize];
  if (book.size < kTrailerSize ||
      !book.read(book.context, book.size - kTrailerSize, bytes, kTrailerSize)) {
    return kScreenCodePage;
  }
  const BookTrailer trailer = DecodeTrailer(bytes);
  return trailer.magic == kTrailerMagic ? BookCodePage(trailer.code_page) : kScreenCodePage;
}

}  // namespace leafwell

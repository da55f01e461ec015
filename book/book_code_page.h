// The code page of a book's text as its trailer names it, read for the
// hosts that draw glyphs themselves. Freestanding: the bytes come through
// the caller's reader.
#pragma once

#include <cstdint>

#include "book/page_title.h"

namespace leafwell {

// The trailer's code page (BookCodePage: 437 for the word 0), and 437 when
// the file ends in no trailer.
uint16_t ReadBookCodePage(const BookBytes& book);

}  // namespace leafwell

// A page's title as the book stores it, read for a window's title bar (the
// terminal's, the browser's). The book is outside input: every record is
// checked against the bytes there are. Freestanding: the bytes come through
// the caller's reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace leafwell {

// The program file with its book: its size, and a reader of count bytes at
// a position (false when they cannot be read).
struct BookBytes {
  uint64_t size;
  bool (*read)(void* context, uint64_t position, uint8_t* out, size_t count);
  void* context;
};

// Writes the title of page (1-based) as code page 437 bytes to out, cut at
// capacity; returns its length, 0 when the book has no such page or its
// records lie outside the bytes.
size_t ReadPageTitle(const BookBytes& book, int page, uint8_t* out, size_t capacity);

}  // namespace leafwell

// Small books made by the book writer, the seeds of the fuzz targets that
// read books: one page alone, pages joined by links and next-page steps,
// a crowded page, windows at the screen's edges, emphasis left open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_writer.h"

namespace leafwell {

struct SeedBook {
  std::string name;  // lower_snake_case, used in seed file names
  BookSpec book;
};

std::vector<SeedBook> SeedBooks();

// Size of the program part in front of a seed book: small, so that the
// fuzzer spends its bytes on the book.
inline constexpr uint32_t kSeedProgramSize = 16;

// The stand-in program part followed by the book.
std::vector<uint8_t> SeedProgramFile(const BookSpec& book);

}  // namespace leafwell

// Books for the terminal's end-to-end tests and benchmark: the leafwell
// program with a generated book appended, as the authoring tool attaches one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_writer.h"

namespace leafwell {

// A book of `pages` pages: each page a framed window with a few lines of
// text, an emphasised word and links to other pages (the first link of page
// k leads to page k + 1), every page but the last with a next page.
BookSpec TerminalTestBook(int pages);

struct ProgramOptions {
  bool mouse_switch = true;  // the NameRecord's 13th character
  bool corrupt = false;      // a wrong trailer magic: the book is rejected
};

// Writes program (the leafwell executable's bytes) with the book behind it to
// path, executable. Throws std::runtime_error on failure.
void WriteProgramWithBook(const std::string& program, const std::string& path, const BookSpec& book,
                          const ProgramOptions& options);

}  // namespace leafwell

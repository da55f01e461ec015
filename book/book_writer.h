// Writes a book by the authoring rules: all nine regions, abutting, with
// exact absolute positions, titles, the title order table and one global
// link per distinct target and text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/emphasis_marker.h"
#include "book/records.h"

namespace leafwell {

struct LinkSpec {
  uint8_t row = 1;     // window row, 1-based
  uint8_t column = 1;  // character position in the row, 1-based
  uint16_t target_page = 1;
  std::string text;  // bytes of the book's code page
};

struct PageSpec {
  std::string title;  // bytes of the book's code page, unique in the book
  uint8_t top = 1, left = 1, rows = 1, columns = 2;
  int16_t frame_style = 1;  // negative: with shadow
  uint8_t frame_colour = 0x1F, text_colour = 0x1F, emphasis_colour = 0x1E, link_colour = 0x70;
  bool next_page = false;
  // One string per window row (bytes of the book's code page, the emphasis marker
  // included); missing rows are blank. Characters under link texts are
  // stored as blanks whatever the string holds there.
  std::vector<std::string> lines;
  std::vector<LinkSpec> links;  // any order; written sorted by position
};

struct BookSpec {
  std::string signature;  // up to 43 bytes, padded with blanks
  uint8_t emphasis_marker = kEmphasisMarker;
  uint16_t code_page = kScreenCodePage;  // of every text in the book, as the trailer's word
  std::vector<PageSpec> pages;
};

// The book's bytes, to be appended to a program part of program_size bytes.
std::vector<uint8_t> WriteBook(const BookSpec& book, uint32_t program_size);

// A whole program file for tests and fuzz seeds: a stand-in program part of
// program_size bytes ("MZ", then zeros) with the book behind it.
std::vector<uint8_t> StandInProgramWithBook(const BookSpec& book, uint32_t program_size);

}  // namespace leafwell

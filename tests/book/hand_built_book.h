// A small book assembled byte by byte, with the BookSpec that should write
// it: two pages, a global link used twice, an empty row, a page without
// links. Tests of the writer and of the reader both use it, so that a fault
// the two share cannot hide.
#pragma once

#include <cstdint>
#include <vector>

#include "book/book_writer.h"

namespace leafwell::testing {

inline constexpr uint32_t kHandBuiltProgramSize = 1000;

inline BookSpec HandBuiltSpec() {
  BookSpec book;
  book.signature = "Leafwell test book";
  book.emphasis_marker = 0x01;

  PageSpec first;
  first.title = "about";
  first.top = 3, first.left = 5, first.rows = 3, first.columns = 30;
  first.frame_style = -2;
  first.frame_colour = 0x1F, first.text_colour = 0x1F, first.emphasis_colour = 0x1E;
  first.link_colour = 0x70;
  first.next_page = true;
  // Row 1 ends under a link, row 2 is empty, row 3 starts under a link.
  first.lines = {"A bc next", "", "Hi \x01you\x01 -----\xB3  next"};
  // Out of order on purpose; the same target and text twice.
  first.links = {{3, 18, 2, "next"}, {1, 6, 2, "next"}, {3, 1, 1, "Hi"}};

  PageSpec second;
  second.title = "Basics";
  second.top = 2, second.left = 2, second.rows = 2, second.columns = 10;
  second.frame_style = 1;
  second.frame_colour = 0x07, second.text_colour = 0x07, second.emphasis_colour = 0x0F;
  second.link_colour = 0x70;
  second.lines = {"Bye   "};  // trailing blanks; row 2 missing

  book.pages = {first, second};
  return book;
}

// The book's bytes for a program part of kHandBuiltProgramSize bytes, with
// the absolute position of each part on the left.
inline std::vector<uint8_t> HandBuiltBytes() {
  std::vector<uint8_t> signature = {'L', 'e', 'a', 'f', 'w', 'e', 'l', 'l', ' ',
                                    't', 'e', 's', 't', ' ', 'b', 'o', 'o', 'k'};
  signature.resize(43, ' ');
  signature.push_back(0x1A);

  std::vector<uint8_t> bytes(signature);  // 1000: header
  const std::vector<uint8_t> header_rest = {
      0x69, 0x00, 0x00, 0x00,  // 105
      0xFC, 0xFD,              // header magic
      0x02, 0x00,              // pages
      0x02, 0x00,              // link table entries
      0x72, 0x04, 0x00, 0x00,  // title order table at 1138
      0x76, 0x04, 0x00, 0x00,  // page index at 1142
      0x90, 0x04, 0x00, 0x00,  // link table at 1168
      0x01,                    // emphasis marker
  };
  const std::vector<uint8_t> rest = {
      // 1067: page 1 record: left 5, top 3, 30 columns, 3 rows, style -2,
      // colours, 3 links, next page.
      0x05, 0x03, 0x1E, 0x03, 0xFE, 0xFF, 0x1F, 0x1F, 0x1E, 0x70, 0x03, 0x01,
      // 1079: links at (1,6), (3,1), (3,18) -> global 1, 2, 1.
      0x06, 0x01, 0x01, 0x00, 0x01, 0x03, 0x02, 0x00, 0x12, 0x03, 0x01, 0x00,
      // 1091: line lengths.
      0x03, 0x00, 0x0D,
      // 1094: "A bc" with the blank paired to b.
      0x41, 0xE2, 0x63,
      // 1097: three blanks, marker, you, marker, blank, five hyphens, B3h.
      0xFF, 0x03, 0x01, 0x79, 0x6F, 0x75, 0x01, 0x20, 0xFD, 0x05, 0x2D, 0xFC, 0xB3,
      // 1110: page 2 record: left 2, top 2, 10 columns, 2 rows, style 1, no links.
      0x02, 0x02, 0x0A, 0x02, 0x01, 0x00, 0x07, 0x07, 0x0F, 0x70, 0x00, 0x00,
      // 1122: line lengths, then "Bye".
      0x03, 0x00, 0x42, 0x79, 0x65,
      // 1127: titles "about" and "Basics".
      'a', 'b', 'o', 'u', 't', 'B', 'a', 's', 'i', 'c', 's',
      // 1138: title order: about, Basics (letter case ignored).
      0x00, 0x00, 0x01, 0x00,
      // 1142: page index: block, title, title length.
      0x2B, 0x04, 0x00, 0x00, 0x67, 0x04, 0x00, 0x00, 0x05, 0x00,  //
      0x56, 0x04, 0x00, 0x00, 0x6C, 0x04, 0x00, 0x00, 0x06, 0x00,
      // 1162: link texts.
      'n', 'e', 'x', 't', 'H', 'i',
      // 1168: link table: target, text position, text length.
      0x02, 0x00, 0x8A, 0x04, 0x00, 0x00, 0x04, 0x00,  //
      0x01, 0x00, 0x8E, 0x04, 0x00, 0x00, 0x02, 0x00,
      // 1184: trailer: magic, header at 1000, 0.
      0xFB, 0xFC, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00};
  bytes.insert(bytes.end(), header_rest.begin(), header_rest.end());
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  bytes.insert(bytes.end(), signature.begin(), signature.end());
  return bytes;
}

}  // namespace leafwell::testing

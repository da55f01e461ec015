// A book source as written, before targets are resolved and windows sized:
// what the parser makes of the lines and what the compiler turns into a
// book. Every value keeps where it was written, for messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/source/source_columns.h"

namespace leafwell {

template <typename T>
struct Located {
  T value{};
  SourceLocation where;
};

// Where a link leads: a page title, or a page number written #N.
struct SourceTarget {
  bool by_number = false;
  int number = 0;     // when by_number
  std::string title;  // bytes of the book's code page, otherwise
  SourceLocation where;
};

struct SourceLink {
  SourceLocation where;  // the opening bracket (or the @link directive)
  int row = 0;           // window row, 1-based
  int column = 0;        // position in the row of the text's first character
  std::string text;      // bytes of the book's code page
  SourceTarget target;
};

// One window row as written: bytes of the book's code page, emphasis markers as the
// marker byte, link texts in place. source_columns[i] is the column of the
// source character that produced byte i.
struct SourceRow {
  SourceLocation where;
  std::string text;
  SourceColumns source_columns;
};

struct WindowPosition {
  bool centred = true;
  int top = 0, left = 0;  // when not centred
};

struct WindowSize {
  bool fit = true;
  int rows = 0, columns = 0;  // when not fit
};

struct ColourSettings {
  std::optional<Located<uint8_t>> frame, text, emphasis, link;
};

// The settings of one page, or the defaults for the pages that follow.
struct PageSettings {
  std::optional<Located<WindowPosition>> position;
  std::optional<Located<WindowSize>> size;
  std::optional<Located<int>> frame_style;  // 0..255: 1..4 the line styles
  std::optional<Located<bool>> shadow;
  ColourSettings colours;
  std::optional<Located<bool>> next_page;
  std::optional<Located<bool>> flow;     // rows are paragraphs, laid out anew
  std::optional<Located<bool>> letters;  // warn of links that share a first letter
};

struct SourcePage {
  Located<std::string> title;  // bytes of the book's code page
  PageSettings settings;
  std::vector<SourceRow> rows;
  std::vector<SourceLink> links;  // in the order written
};

// Book-wide settings that end up in the program file.
struct BookSettings {
  std::optional<Located<std::string>> signature;  // up to 43 characters
  std::optional<Located<std::string>> name;       // the fallback program name
  std::optional<Located<uint8_t>> mouse;          // the mouse switch
  std::optional<Located<uint16_t>> code_page;     // of every text; 437 when not set
};

struct SourceBook {
  std::string main_file;
  BookSettings book;
  const CodePage* code_page = &CodePage437();  // the one book.code_page names
  PageSettings defaults;                       // directives before the first page
  std::vector<SourcePage> pages;
};

}  // namespace leafwell

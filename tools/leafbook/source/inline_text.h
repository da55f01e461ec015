// The text inside one source line: escapes, emphasis markers and links.
//
//   \C      the character C itself, for C any ASCII punctuation or a blank
//   \xHH    the screen byte HH (two hexadecimal digits)
//   *       an emphasis marker: one cell, shown as a blank
//   [T](G)  a link with text T to the page titled G, or to page N for #N;
//           a [ whose first ] is not followed by ( is an ordinary character
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/emphasis_marker.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_model.h"

namespace leafwell {

// Text decoded from part of a line: screen bytes, and for each byte the
// source column it came from and whether it was escaped.
struct DecodedText {
  std::string bytes;
  std::vector<int> columns;
  std::vector<bool> escaped;
  size_t stop = 0;    // index in the line of the character that ended it
  void TrimBlanks();  // drops unescaped blanks at both ends
};

// Decodes line.text from index begin up to the first unescaped character
// of stop_at (or the end of the line) into bytes of the code page. Reports
// bad characters (those the page lacks too) and escapes.
// The emphasis marker is refused unless marker_allowed: only text that is
// never shown in a page row (the signature) may hold it.
DecodedText DecodeText(const SourceLine& line, size_t begin, std::u32string_view stop_at,
                       const CodePage& code_page, Diagnostics& diagnostics,
                       bool marker_allowed = false);

// Parses a link "[text](target)" whose "[" is at line.text[begin], placed at
// row and column. Returns false (with a message) when it is not well formed;
// next is the index behind the link either way.
// text_columns gets the source column of each byte of the link text.
bool ParseLink(const SourceLine& line, size_t begin, int row, int column, SourceLink& link,
               std::vector<int>& text_columns, size_t& next, const CodePage& code_page,
               Diagnostics& diagnostics);

// Parses a text row: the characters, emphasis markers and inline links.
void ParseTextRow(const SourceLine& line, int row, SourceRow& out, std::vector<SourceLink>& links,
                  const CodePage& code_page, Diagnostics& diagnostics);

}  // namespace leafwell

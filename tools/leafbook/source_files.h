// Reads a book source and the files it includes into one sequence of lines.
// `@include FILE` lines are replaced by the lines of FILE, found relative to
// the directory of the file that names it. Lines are decoded from UTF-8 into
// Unicode characters so that columns count characters, not bytes.
#pragma once

#include <string>
#include <vector>

#include "tools/leafbook/diagnostics.h"

namespace leafwell {

struct SourceLine {
  SourceLocation where;  // column 1 of the line
  std::u32string text;   // without its line end
};

// Nested includes deeper than this are taken for a mistake.
inline constexpr int kMaxIncludeDepth = 32;

// Every line of the book, includes expanded, in order. Problems (a file that
// cannot be read, bad UTF-8, an include cycle) go to diagnostics; the lines
// that could be read are returned all the same.
std::vector<SourceLine> ReadSourceLines(const std::string& path, Diagnostics& diagnostics);

// Splits UTF-8 text into lines of characters (LF or CR LF ends a line; a
// byte order mark at the start is skipped). Bytes that are not UTF-8 are
// reported, and stand as U+FFFD in the result.
std::vector<SourceLine> SplitSourceText(const std::string& text, const std::string& file,
                                        Diagnostics& diagnostics);

}  // namespace leafwell

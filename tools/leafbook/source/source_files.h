// Reads a book source and the files it includes into one sequence of lines.
// `@include FILE` lines are replaced by the lines of FILE, found relative to
// the directory of the file that names it. Lines are decoded from UTF-8 into
// Unicode characters so that columns count characters, not bytes.
#pragma once

#include <string>
#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/io/input_files.h"

namespace leafwell {

struct SourceLine {
  SourceLocation where;  // column 1 of the line
  std::u32string text;   // without its line end
};

// Nested includes deeper than this are taken for a mistake.
inline constexpr int kMaxIncludeDepth = 32;

// Bounds on a source with its includes expanded (every inclusion of a file
// counts again), so that files that include each other over and over end in
// a message rather than run for ever. The largest book the format holds,
// 3277 pages of a title and 23 full rows, takes under 100 000 lines and
// about 18 MiB of UTF-8 even with a directive or two per page; the bounds
// leave ten times the lines and three times the bytes for comments and
// markup, so that no real book meets them. A source file that would pass the
// bytes is refused before it is read.
inline constexpr uint64_t kMaxSourceLines = 1'000'000;
inline constexpr uint64_t kMaxSourceBytes = uint64_t{64} << 20;

// Every line of the book, includes expanded, in order. Problems (a file that
// cannot be read or is no regular file, bad UTF-8, an include cycle, a limit
// passed) go to diagnostics; the lines that could be read are returned all
// the same. Every file read is noted in inputs, when given.
std::vector<SourceLine> ReadSourceLines(const std::string& path, Diagnostics& diagnostics,
                                        InputFiles* inputs = nullptr);

// Splits UTF-8 text into lines of characters (LF or CR LF ends a line; a
// byte order mark at the start is skipped). Bytes that are not UTF-8 are
// reported, and stand as U+FFFD in the result.
std::vector<SourceLine> SplitSourceText(const std::string& text, const std::string& file,
                                        Diagnostics& diagnostics);

}  // namespace leafwell

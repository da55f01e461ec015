// Fuzz target: Markdown import.
//
// Input: byte 0 the window's columns (24 + b mod 55), byte 1 its rows
// (8 + b mod 16), byte 2 the split level (b mod 7), the rest a Markdown
// document (UTF-8 or any bytes). Import never fails on Markdown, only on the
// format's limits and on a document written in a script no code page holds;
// whatever it lays out is a source that builds without an
// error into a book that passes `leafbook check`, every row within its
// window of the columns asked for.
#include <cstdint>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "fuzz/book_build.h"
#include "fuzz/fuzz_check.h"
#include "tools/leafbook/markdown/imported_source.h"
#include "tools/leafbook/markdown/markdown_import.h"
#include "tools/leafbook/program/book_check.h"

using namespace leafwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  MarkdownOptions options;
  options.columns = 24 + data[0] % 55;
  options.rows = 8 + data[1] % 16;
  options.split_level = data[2] % 7;  // 0: as each section's length asks
  const std::string markdown(data + 3, data + size);

  Diagnostics diagnostics;
  const ImportedBook book = ImportMarkdown({{"fuzz.md", markdown}}, options, diagnostics);
  const std::string messages = DiagnosticsText(diagnostics);
  // The errors a document may earn: past the format's page or link limits,
  // past what a book can show, or in a script no code page holds.
  static const char* const kLimitErrors[] = {"a book has 1 to", "a book has at most",
                                             "a page has at most", "it is read no further",
                                             "which a book cannot hold"};
  for (const Diagnostic& d : diagnostics.list()) {
    bool expected = d.severity != Severity::kError;
    for (const char* limit : kLimitErrors) {
      expected = expected || d.message.find(limit) != std::string::npos;
    }
    FuzzCheck(expected, "Markdown is an error only beyond the format's limits or in another script",
              messages);
  }
  if (diagnostics.has_errors()) return 0;

  const std::string source = WriteImportedSource(book, "");
  Diagnostics build;
  const std::optional<std::vector<uint8_t>> built = BuildFromSource(source, build);
  FuzzCheck(built.has_value(), "a laid-out document builds",
            DiagnosticsText(build) + "source:\n" + source);
  const BookReadResult read = ReadBook(*built);
  FuzzCheck(read.book.has_value(), "a built book has both magic numbers", read.error);
  Diagnostics check;
  CheckBook(*read.book, "built", check);
  FuzzCheck(!check.has_errors(), "a laid-out book passes the check", DiagnosticsText(check));
  for (const RawPage& page : read.book->pages) {
    FuzzCheck(page.columns() == options.columns, "every page has the columns asked for",
              page.title);
  }
  return 0;
}

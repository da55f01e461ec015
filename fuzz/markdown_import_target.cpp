// Fuzz target: Markdown import.
//
// Input: byte 0 the window's columns (24 + b mod 55), byte 1 its rows
// (8 + b mod 16), byte 2 the split level (b mod 7), the rest a Markdown
// document (UTF-8 or any bytes). Import never fails on Markdown, only on the
// format's limits and on a document written in a script no code page holds;
// whatever it lays out is a source that builds without an
// error into a book that passes `leafbook check`, every row within its
// window of the columns asked for. `leafbook build X.md`, which reads the
// laid-out source without writing it where it can, gives what `import`
// then `build` of its text gives: the same program bytes and the same
// messages at the same places, in the same order.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "fuzz/book_build.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "tools/leafbook/markdown/imported_source.h"
#include "tools/leafbook/markdown/markdown_book.h"
#include "tools/leafbook/markdown/markdown_import.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_parser.h"

using namespace leafwell;

namespace {

// Every kept message in the order it was said, with its place, and the
// counts: what differs in either shows.
std::string Listed(const Diagnostics& diagnostics) {
  std::ostringstream out;
  for (const Diagnostic& d : diagnostics.list()) out << FormatDiagnostic(d) << '\n';
  out << diagnostics.errors() << " errors " << diagnostics.warnings() << " warnings "
      << diagnostics.unlisted() << " unlisted\n";
  return out.str();
}

// The document built as `build X.md` builds it and as its imported text
// builds, onto the stand-in program part; any difference aborts.
void CheckBuildEqualsImportedText(const std::string& markdown, const MarkdownOptions& options) {
  const MemoryFile file({reinterpret_cast<const uint8_t*>(markdown.data()), markdown.size()});
  MarkdownRequest request;
  request.files = {file.path()};
  request.columns = options.columns;
  request.rows = options.rows;
  request.split_level = options.split_level;

  Diagnostics direct;
  std::vector<uint8_t> program;
  const bool built = BuildMarkdownProgram(request, StandInProgram(), "viewer", program, direct);

  Diagnostics through_text;
  std::string source;
  std::vector<uint8_t> from_text;
  bool built_from_text = false;
  if (MarkdownSource(request, source, through_text)) {
    const std::string name = request.files[0] + " (laid out)";
    const SourceBook book =
        ParseSource(SplitSourceText(source, name, through_text), name, through_text);
    built_from_text = BuildProgramFromSource(book, name, StandInProgram(), "viewer", from_text,
                                             through_text, {.warn_shared_letters = false});
  }
  const std::string said = Listed(direct), said_from_text = Listed(through_text);
  FuzzCheck(said == said_from_text, "build says what import then build says",
            "build:\n" + said + "import then build:\n" + said_from_text + "source:\n" + source);
  FuzzCheck(built == built_from_text, "build succeeds where import then build does",
            said + "source:\n" + source);
  if (program != from_text) {
    size_t at = 0;
    while (at < program.size() && at < from_text.size() && program[at] == from_text[at]) ++at;
    FuzzFailure("build gives the bytes of import then build",
                std::to_string(program.size()) + " bytes against " +
                    std::to_string(from_text.size()) + ", first difference at byte " +
                    std::to_string(at) + "\nsource:\n" + source);
  }
}

}  // namespace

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
  CheckBuildEqualsImportedText(markdown, options);
  return 0;
}

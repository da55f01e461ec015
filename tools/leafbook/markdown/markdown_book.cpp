#include "tools/leafbook/markdown/markdown_book.h"

#include <algorithm>

#include "book/limit_check.h"
#include "codepage/text.h"
#include "tools/leafbook/markdown/imported_source.h"
#include "tools/leafbook/markdown/imported_source_book.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/source/directives.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_parser.h"
#include "tools/leafbook/source/source_writer.h"

namespace leafwell {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool IsMarkdownName(const std::string& path) {
  const std::string name = AsciiLower(path);
  return EndsWith(name, ".md") || EndsWith(name, ".markdown");
}

bool ImportMarkdownBook(const MarkdownRequest& request, ImportedBook& book, std::string& preamble,
                        Diagnostics& diagnostics, InputFiles* inputs) {
  MarkdownOptions options;
  std::string names;
  for (const std::string& file : request.files) names += " " + file;
  preamble = CommentLine("Laid out from" + names + " by leafbook import.") +
             "\n# Each line under a page's title is one row of its window.\n";

  // The defaults: their lines go in front of the pages; their window size,
  // position and shadow decide what the pages may take.
  int top = 0, left = 0;
  bool shadow = false;
  if (!request.defaults.empty()) {
    const std::vector<SourceLine> lines = ReadSourceLines(request.defaults, diagnostics, inputs);
    const SourceBook defaults = ParseSource(lines, request.defaults, diagnostics);
    if (!defaults.pages.empty()) {
      diagnostics.Error(defaults.pages[0].title.where,
                        "a defaults file holds directives only, no pages");
    }
    const PageSettings& settings = defaults.defaults;
    if (settings.size && !settings.size->value.fit) {
      options.columns = settings.size->value.columns;
      options.rows = settings.size->value.rows;
    }
    if (settings.position && !settings.position->value.centred) {
      top = settings.position->value.top;
      left = settings.position->value.left;
    }
    shadow = settings.shadow && settings.shadow->value;
    if (defaults.book.code_page) {
      const unsigned declared = defaults.book.code_page->value;
      if (request.code_page != 0 && request.code_page != declared) {
        diagnostics.Error(defaults.book.code_page->where,
                          "the defaults say code page " + std::to_string(declared) +
                              ", --codepage " + std::to_string(request.code_page));
      }
      options.code_page = FindCodePage(declared);
    }
    // The code page is written once, by the import, with the pages.
    for (const SourceLine& line : lines) {
      if (IsCodePageDirective(line)) continue;
      for (char32_t c : line.text) AppendUtf8(preamble, c);
      preamble += '\n';
    }
  }
  if (request.code_page != 0) options.code_page = FindCodePage(request.code_page);
  if (request.columns) options.columns = request.columns;
  if (request.rows) options.rows = request.rows;
  if (request.split_level) options.split_level = request.split_level;
  // The window stays on the screen, its shadow too.
  const int shade_rows = shadow ? 1 : 0, shade_columns = shadow ? 2 : 0;
  options.rows = std::min(options.rows, kScreenRows - 1 - std::max(top, 1) - shade_rows);
  options.columns =
      std::min(options.columns, kScreenColumns - 1 - std::max(left, 1) - shade_columns);
  options.rows = std::clamp(options.rows, 1, kMaxRows);
  options.columns = std::clamp(options.columns, kMinColumns, kMaxColumns);
  if (options.rows < kMinImportRows || options.columns < kMinImportColumns) {
    diagnostics.Error({request.defaults, 0, 0},
                      "the window leaves " + std::to_string(options.rows) + " rows and " +
                          std::to_string(options.columns) + " columns; laying out needs " +
                          std::to_string(kMinImportRows) + " and " +
                          std::to_string(kMinImportColumns));
  }

  // The files together are bounded as a source with its includes is: no
  // book shows more than a small part of that.
  InputFiles own;
  std::vector<MarkdownFile> files;
  uint64_t total = 0;
  for (const std::string& name : request.files) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!(inputs ? *inputs : own).Read(name, bytes, error, kMaxSourceBytes)) {
      diagnostics.Error({name, 0, 0}, error);
      continue;
    }
    total += bytes.size();
    if (total > kMaxSourceBytes) {
      diagnostics.Error({name, 0, 0}, "the Markdown files pass " +
                                          std::to_string(kMaxSourceBytes >> 20) + " MiB with \"" +
                                          name + "\"; it is not read");
      break;
    }
    // Copied as one block (from the vector's iterators it goes a byte at a time).
    files.push_back({name, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
  }
  if (diagnostics.has_errors()) return false;
  book = ImportMarkdown(files, options, diagnostics);
  return !diagnostics.has_errors();
}

bool MarkdownSource(const MarkdownRequest& request, std::string& source, Diagnostics& diagnostics,
                    InputFiles* inputs) {
  ImportedBook book;
  std::string preamble;
  if (!ImportMarkdownBook(request, book, preamble, diagnostics, inputs)) return false;
  source = WriteImportedSource(book, preamble);
  return true;
}

bool BuildMarkdownProgram(const MarkdownRequest& request, std::span<const uint8_t> viewer,
                          const std::string& viewer_name, std::vector<uint8_t>& out,
                          Diagnostics& diagnostics, InputFiles* inputs) {
  ImportedBook imported;
  std::string preamble;
  if (!ImportMarkdownBook(request, imported, preamble, diagnostics, inputs)) return false;
  // Messages about the laid-out source name the first file. The source is
  // read as its text would be, made without the text where it can be.
  const std::string name = request.files[0] + " (laid out)";
  std::optional<SourceBook> book = ImportedSourceBook(imported, preamble, name);
  if (!book) {
    const std::string source = WriteImportedSource(imported, preamble);
    book = ParseSource(SplitSourceText(source, name, diagnostics), name, diagnostics);
  }
  // The laid-out pages are done with: their memory goes to the compiler's.
  imported = {};
  return BuildProgramFromSource(*book, name, viewer, viewer_name, out, diagnostics,
                                {.warn_shared_letters = false});
}

}  // namespace leafwell

// Shared by the Markdown tests: documents imported, their source built onto
// a stand-in viewer and read back, and each page's text as the viewer
// shows it (link texts in place).
#pragma once

#include <queue>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "tests/tools/leafbook/leafbook_test_support.h"
#include "tools/leafbook/markdown/imported_source.h"
#include "tools/leafbook/markdown/markdown_import.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_parser.h"

namespace leafwell {

struct ImportedProgram {
  std::string source;
  Diagnostics import;  // the import's and the build's messages
  bool built = false;
  std::vector<uint8_t> file;
  std::optional<RawBook> book;
  Diagnostics check;  // leafbook check's findings on the built file

  std::string Messages() const {
    std::ostringstream out;
    import.Print(out);
    return out.str();
  }
  bool Warned(const std::string& part) const {
    for (const Diagnostic& d : import.list()) {
      if (d.severity == Severity::kWarning && d.message.find(part) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

inline ImportedProgram ImportAndBuild(const std::vector<MarkdownFile>& files,
                                      const MarkdownOptions& options = {}) {
  ImportedProgram out;
  const ImportedBook book = ImportMarkdown(files, options, out.import);
  if (out.import.has_errors()) return out;
  out.source = WriteImportedSource(book, "");
  const SourceBook source =
      ParseSource(SplitSourceText(out.source, "laid", out.import), "laid", out.import);
  out.built = BuildProgramFromSource(source, "laid", StandInViewer(4000), "viewer", out.file,
                                     out.import, {.warn_shared_letters = false});
  if (!out.built) return out;
  BookReadResult read = ReadBook(out.file);
  out.book = std::move(read.book);
  if (out.book) CheckBook(*out.book, "built", out.check);
  return out;
}

inline ImportedProgram ImportAndBuild(const std::string& markdown,
                                      const MarkdownOptions& options = {}) {
  return ImportAndBuild({{"doc.md", markdown}}, options);
}

// Each row of a page as shown: the expanded line with the link texts
// written over it.
inline std::vector<std::string> ShownRows(const RawBook& book, size_t page) {
  const RawPage& raw = book.pages[page];
  std::vector<std::string> rows = raw.lines;
  for (const PageLinkRecord& link : raw.links) {
    const size_t row = link.packed_position >> 8, column = link.packed_position & 0xFF;
    if (row < 1 || row > rows.size() || link.link_number < 1 ||
        link.link_number > book.links.size()) {
      continue;
    }
    const std::string& text = book.links[link.link_number - 1].text;
    std::string& line = rows[row - 1];
    if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
    line.replace(column - 1, text.size(), text);
  }
  return rows;
}

inline std::string ShownText(const RawBook& book, size_t page) {
  std::string text;
  for (const std::string& row : ShownRows(book, page)) text += row + "\n";
  return text;
}

// The page a link of page `page` with this text leads to (0-based), or -1.
inline int LinkTarget(const RawBook& book, size_t page, const std::string& text) {
  for (const PageLinkRecord& link : book.pages[page].links) {
    if (link.link_number < 1 || link.link_number > book.links.size()) continue;
    const RawLink& record = book.links[link.link_number - 1];
    if (record.text == text) return record.record.target_page - 1;
  }
  return -1;
}

inline int PageTitled(const RawBook& book, const std::string& title) {
  for (size_t p = 0; p < book.pages.size(); ++p) {
    if (book.pages[p].title == title) return static_cast<int>(p);
  }
  return -1;
}

// The fewest key presses that lead from page 1 to each page: Enter on a
// link, or Page Down where the page goes on (choosing the link is not
// counted). -1: never reached.
inline std::vector<int> Presses(const RawBook& book) {
  std::vector<int> presses(book.pages.size(), -1);
  std::queue<size_t> next;
  presses[0] = 0;
  next.push(0);
  const auto reach = [&](size_t from, size_t target) {
    if (target < 1 || target > book.pages.size() || presses[target - 1] >= 0) return;
    presses[target - 1] = presses[from] + 1;
    next.push(target - 1);
  };
  while (!next.empty()) {
    const size_t page = next.front();
    next.pop();
    for (const PageLinkRecord& link : book.pages[page].links) {
      if (link.link_number < 1 || link.link_number > book.links.size()) continue;
      reach(page, book.links[link.link_number - 1].record.target_page);
    }
    if (book.pages[page].record.next_page_flag != 0) reach(page, page + 2);
  }
  return presses;
}

}  // namespace leafwell

// Real documents: the Markdown files Debian packages install under
// /usr/share/doc (gzipped ones too), which nobody here wrote, and this
// project's README. Each must import without an error and build into a
// book that check finds sound, that Page Down reads from page 1 to its end
// in the document's order, whose every heading is a few key presses from
// the contents, whose code rows are marked as code, whose rows fit their
// windows, and whose pages hold every word of the document's text in the
// document's order.
#include <gtest/gtest.h>
#include <md4c.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <queue>
#include <set>

#include "codepage/cp437.h"
#include "codepage/text.h"
#include "host/scripted/scripted_run.h"
#include "tests/tools/leafbook/markdown_test_support.h"
#include "tools/leafbook/layout/layout.h"
#include "tools/leafbook/markdown/markdown_assembler.h"
#include "tools/leafbook/markdown/markdown_text.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr char kDocFolder[] = "/usr/share/doc";

bool IsMarkdownDoc(const fs::path& path) {
  const std::string name = path.filename().string();
  const auto ends = [&](const std::string& end) {
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return ends(".md") || ends(".md.gz");
}

std::vector<std::string> InstalledMarkdownDocs() {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(kDocFolder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error) && IsMarkdownDoc(it->path())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadDoc(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (!file) return {};
  std::string text;
  char buffer[1 << 16];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  gzclose(file);
  return text;
}

// The document's words in the book's code page, blanks squeezed out: those
// to find in order, and those of tables (whose cells are wrapped side by
// side) to find anywhere.
struct DocWords {
  std::vector<std::string> ordered, anywhere;
  std::vector<std::string> code;  // short lines of code blocks, code page 437
};

class WordCollector {
 public:
  explicit WordCollector(const CodePage& page)
      : transliterator_(page), continuation_(MarksFor(page).continuation) {}

  DocWords Collect(const std::string& markdown) {
    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = [](MD_BLOCKTYPE type, void*, void* self) {
      auto& me = *static_cast<WordCollector*>(self);
      if (type == MD_BLOCK_TABLE) ++me.tables_;
      if (type == MD_BLOCK_HTML) ++me.html_;
      if (type == MD_BLOCK_CODE) ++me.code_;
      return 0;
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) {
      auto& me = *static_cast<WordCollector*>(self);
      if (type == MD_BLOCK_TABLE) --me.tables_;
      if (type == MD_BLOCK_HTML) --me.html_;
      if (type == MD_BLOCK_CODE) --me.code_;
      return 0;
    };
    parser.enter_span = [](MD_SPANTYPE, void*, void*) { return 0; };
    parser.leave_span = [](MD_SPANTYPE, void*, void*) { return 0; };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
      static_cast<WordCollector*>(self)->Text(type, std::string(text, size));
      return 0;
    };
    // Front matter is metadata: none of its words are shown.
    std::string blanked, title;
    const std::string& text = SplitFrontMatter(markdown, blanked, title) ? blanked : markdown;
    md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, this);
    return words_;
  }

 private:
  void Text(MD_TEXTTYPE type, const std::string& text) {
    if (html_ > 0 || type == MD_TEXT_HTML || type == MD_TEXT_NULLCHAR) return;
    std::string cp437;
    transliterator_.Append(type == MD_TEXT_ENTITY ? DecodeEntity(text) : text, cp437, {});
    if (code_ > 0) CodeLine(text, cp437);
    std::string word;
    for (char c : cp437 + " ") {
      if (c != ' ') {
        if (c != continuation_) word += c;
        continue;
      }
      if (word.empty()) continue;
      (tables_ > 0 ? words_.anywhere : words_.ordered).push_back(word);
      word.clear();
    }
  }

  // md4c gives a code block in pieces, each line ending in a piece of its
  // own; lines with tabs are left out (their tab stops are not compared).
  void CodeLine(const std::string& utf8, const std::string& cp437) {
    if (utf8 != "\n") {
      line_ += utf8.find('\t') != std::string::npos ? std::string(1, '\t') : cp437;
      return;
    }
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    if (!line_.empty() && line_.size() <= 40 && line_.find('\t') == std::string::npos) {
      words_.code.push_back(line_);
    }
    line_.clear();
  }

  Transliterator transliterator_;
  char continuation_;
  int tables_ = 0, html_ = 0, code_ = 0;
  std::string line_;  // of code, so far
  DocWords words_;
};

// The foot row the import gives every page: the contents, the section
// above, where Page Down leads.
bool IsFoot(const std::string& row) {
  return row.rfind(kContentsText, 0) == 0 || row.rfind(kPageDownText, 0) == 0;
}

// A continued section's later pages repeat its heading: "Title (2/3)".
bool IsContinuation(const std::string& title) {
  const size_t open = title.rfind(" (");
  if (open == std::string::npos || title.back() != ')') return false;
  const std::string number = title.substr(open + 2, title.size() - open - 3);
  const size_t slash = number.find('/');
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  return slash != std::string::npos && digits(number.substr(0, slash)) &&
         digits(number.substr(slash + 1)) && number.substr(0, slash) != "1";
}

// A row of a drawn table: "│ cell │ cell │", perhaps indented.
bool IsTableRow(const std::string& row) {
  const size_t first = row.find_first_not_of(' ');
  return first != std::string::npos && row[first] == '\xb3' && row.back() == '\xb3' &&
         row.size() > first + 1;
}

// The lines of one table row read column by column, so that a cell's text
// wrapped onto several lines reads as it was written.
std::string ColumnWise(const std::vector<std::string>& lines) {
  std::vector<std::string> columns;
  for (const std::string& line : lines) {
    size_t column = 0, start = line.find('\xb3') + 1;
    for (size_t bar = line.find('\xb3', start); bar != std::string::npos;
         start = bar + 1, bar = line.find('\xb3', start), ++column) {
      if (columns.size() <= column) columns.emplace_back();
      columns[column] += line.substr(start, bar - start);
    }
  }
  std::string text;
  for (const std::string& column : columns) text += column + " ";
  return text;
}

// Every page's text in page order, without what the layout adds around a
// continued section (the repeated heading, the links at the foot), blanks,
// emphasis markers and continuation marks squeezed out. column_wise: the
// rows of drawn tables read column by column (code that looks like a table
// too, so this one is for the words of tables only).
std::string BookStream(const RawBook& book, bool column_wise) {
  std::string stream;
  const char continuation = MarksFor(BookTextPage(book)).continuation;
  const auto put = [&](const std::string& text) {
    for (char c : text) {
      if (c != ' ' && c != '\x01' && c != continuation) stream += c;
    }
  };
  for (size_t p = 0; p < book.pages.size(); ++p) {
    std::vector<std::string> rows = ShownRows(book, p);
    const auto blank = [](const std::string& row) { return row.empty(); };
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    if (!rows.empty() && IsFoot(rows.back()))
      rows.erase(std::find_if(rows.rbegin(), rows.rend(), blank).base() - 1, rows.end());
    size_t first = 0;
    if (IsContinuation(book.pages[p].title)) {
      // The heading ends at the rule below it (or a blank row).
      const auto below = [](const std::string& row) {
        return row.empty() || row.rfind(" \xcd", 0) == 0;
      };
      first = std::min(
          rows.size(),
          static_cast<size_t>(std::find_if(rows.begin(), rows.end(), below) - rows.begin()) + 1);
    }
    std::vector<std::string> table;
    for (size_t r = first; r <= rows.size(); ++r) {
      if (column_wise && r < rows.size() && IsTableRow(rows[r])) {
        table.push_back(rows[r]);
        continue;
      }
      if (!table.empty()) put(ColumnWise(table)), table.clear();
      if (r < rows.size()) put(rows[r]);
    }
  }
  return stream;
}

// At most this many presses from the contents to any heading's page.
constexpr int kMostPresses = 6;

// What is wrong with the book made of one document; empty when nothing.
std::string Judge(const std::string& path, const std::string& markdown) {
  const ImportedProgram built = ImportAndBuild({{path, markdown}});
  if (built.import.has_errors() || !built.built) return "not built:\n" + built.Messages();
  if (!built.book) return "the built file holds no book";
  const RawBook& book = *built.book;
  const CodePage& page = BookTextPage(book);
  std::ostringstream problems;
  for (const Diagnostic& d : built.check.list()) {
    if (d.severity == Severity::kError || d.message.find("leads here") != std::string::npos) {
      problems << "check: " << d.message << "\n";
    }
  }
  const std::vector<int> presses = Presses(book);
  for (size_t p = 0; p < book.pages.size(); ++p) {
    if (presses[p] < 0) problems << "page " << p + 1 << " is not reached\n";
    if (!IsContinuation(book.pages[p].title) && presses[p] > kMostPresses) {
      problems << "page " << p + 1 << " (" << ToUtf8(page, book.pages[p].title) << ") is "
               << presses[p] << " presses from the contents\n";
    }
    // Page Down reads on from every page but the last.
    if ((book.pages[p].record.next_page_flag != 0) != (p + 1 < book.pages.size())) {
      problems << "page " << p + 1 << ": Page Down "
               << (p + 1 < book.pages.size() ? "stops here" : "goes past the end") << "\n";
    }
    for (const std::string& row : ShownRows(book, p)) {
      if (row.size() + 1 > book.pages[p].columns()) {
        problems << "page " << p + 1 << ": a row of " << row.size() << " in "
                 << int{book.pages[p].columns()} << " columns\n";
      }
    }
  }
  const DocWords words = WordCollector(page).Collect(markdown);
  const std::string stream = BookStream(book, false);
  size_t at = 0;
  for (const std::string& word : words.ordered) {
    const size_t found = stream.find(word, at);
    if (found == std::string::npos) {
      problems << "the word \"" << ToUtf8(page, word) << "\" is not found in order after \""
               << ToUtf8(page, stream.substr(at > 40 ? at - 40 : 0, 40)) << "\"\n";
      break;
    }
    at = found + word.size();
  }
  // Every short code line stands between two markers in some row: shown
  // in the emphasis colour.
  std::set<std::string> marked;
  for (size_t p = 0; p < book.pages.size(); ++p) {
    for (const std::string& row : ShownRows(book, p)) {
      const size_t open = row.find('\x01');
      if (open != std::string::npos && row.back() == '\x01' && row.size() > open + 1) {
        marked.insert(row.substr(open + 1, row.size() - open - 2));
      }
    }
  }
  for (const std::string& line : words.code) {
    if (!marked.count(line)) {
      problems << "the code line \"" << Cp437ToUtf8(line) << "\" is not shown as code\n";
      break;
    }
  }
  const std::string tables = BookStream(book, true);
  for (const std::string& word : words.anywhere) {
    if (tables.find(word) == std::string::npos) {
      problems << "the table word \"" << ToUtf8(page, word) << "\" is not in the book\n";
      break;
    }
  }
  return problems.str();
}

TEST(DebianDocsTest, EveryInstalledMarkdownFileBuildsASoundBookWithAllItsText) {
  const std::vector<std::string> files = InstalledMarkdownDocs();
  if (files.empty()) GTEST_SKIP() << "no Markdown files under " << kDocFolder << " here";
  size_t failed = 0;
  for (const std::string& path : files) {
    const std::string problems = Judge(path, ReadDoc(path));
    if (problems.empty()) continue;
    if (++failed <= 10) ADD_FAILURE() << path << ":\n" << problems;
  }
  EXPECT_EQ(failed, 0u) << "of " << files.size() << " documents";
}

// The largest document with tables and code that Debian installs here.
TEST(DebianDocsTest, NodeFileSystemDocsHaveTablesCodeAndManyPages) {
  const std::string path = "/usr/share/doc/nodejs/api/fs.md";
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed (package nodejs-doc)";
  const ImportedProgram built = ImportAndBuild({{path, ReadDoc(path)}});
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  EXPECT_GT(book.pages.size(), 100u);
  bool table = false, wrapped_code = false;
  for (size_t p = 0; p < book.pages.size(); ++p) {
    for (const std::string& row : ShownRows(book, p)) {
      table = table || row.find("\xc6\xcd") != std::string::npos;  // ╞═
      wrapped_code = wrapped_code || (!row.empty() && row.back() == kContinuationMark);
    }
  }
  EXPECT_TRUE(table);
  EXPECT_TRUE(wrapped_code);
  EXPECT_TRUE(built.Warned("wider than the window"));
}

// Documents in the reader's own script: each laid out in its code page, with
// every word of it found in the book's text read through that page, and no
// letter replaced.
TEST(OwnScriptDocumentsTest, EachBuildsInItsCodePageWithAllItsWords) {
  const struct {
    const char* file;
    unsigned page;
  } cases[] = {{"cyrillic.md", 866}, {"greek.md", 737}, {"polish.md", 852}};
  for (const auto& c : cases) {
    const std::string path = std::string(LEAFBOOK_FIXTURES) + "/" + c.file;
    const std::string markdown = ReadDoc(path);
    ASSERT_FALSE(markdown.empty()) << path;
    EXPECT_EQ(Judge(path, markdown), "") << c.file;
    const ImportedProgram built = ImportAndBuild({{path, markdown}});
    ASSERT_TRUE(built.built) << built.Messages();
    EXPECT_EQ(built.book->trailer.code_page, c.page) << c.file;
    for (const Diagnostic& d : built.import.list()) {
      // Typographic punctuation has stand-ins; a letter never needs one.
      const bool letter = d.message.find("not in code page") != std::string::npos &&
                          d.message.find("U+20") == std::string::npos &&
                          d.message.find("U+00AB") == std::string::npos &&
                          d.message.find("U+00BB") == std::string::npos;
      EXPECT_FALSE(letter) << c.file << ": " << d.message;
      EXPECT_EQ(d.message.find("anchor"), std::string::npos) << c.file << ": " << d.message;
    }
  }
}

TEST(ProjectReadmeTest, BuildsAContentsPageWhoseLinksReachEverySection) {
  const std::string path = std::string(LEAFWELL_SOURCE_DIR) + "/README.md";
  const std::string markdown = ReadDoc(path);
  ASSERT_FALSE(markdown.empty()) << path;
  EXPECT_EQ(Judge(path, markdown), "");
  const ImportedProgram built = ImportAndBuild({{path, markdown}});
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  EXPECT_EQ(book.pages[0].title, "Leafwell");
  // Every level-2 heading is a section that the contents links to: page 1
  // and the pages that continue it ("Leafwell (2/2)").
  size_t contents_pages = 1;
  while (contents_pages < book.pages.size() &&
         book.pages[contents_pages].title.rfind("Leafwell (", 0) == 0) {
    ++contents_pages;
  }
  const auto contents_link = [&](const std::string& heading) {
    for (size_t p = 0; p < contents_pages; ++p) {
      if (const int target = LinkTarget(book, p, heading); target >= 0) return target;
    }
    return -1;
  };
  size_t sections = 0;
  for (size_t at = markdown.find("\n## "); at != std::string::npos;
       at = markdown.find("\n## ", at + 1)) {
    const std::string heading = markdown.substr(at + 4, markdown.find('\n', at + 4) - at - 4);
    EXPECT_EQ(contents_link(heading), PageTitled(book, heading)) << heading;
    EXPECT_GE(PageTitled(book, heading), 1) << heading;
    ++sections;
  }
  EXPECT_GE(sections, 3u);
}

// Finding in the README as a book: a word that stands only on its last page
// is found from page 1, F3 finds it again past the end, F1's index opens at
// that page's title and opens it, and Page Up walks back through it all.
TEST(ProjectReadmeTest, FindingReachesAWordOnlyTheLastPageHolds) {
  const std::string path = std::string(LEAFWELL_SOURCE_DIR) + "/README.md";
  const ImportedProgram built = ImportAndBuild({{path, ReadDoc(path)}});
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  const size_t last = book.pages.size() - 1;
  std::string earlier;
  for (size_t p = 0; p < last; ++p) {
    for (const std::string& row : ShownRows(book, p)) earlier += " " + row;
  }
  std::transform(earlier.begin(), earlier.end(), earlier.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  std::string word;
  for (const std::string& row : ShownRows(book, last)) {
    std::string current;
    for (const char c : row + " ") {
      if (std::isalpha(static_cast<unsigned char>(c))) {
        current += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        continue;
      }
      if (current.size() > word.size() && earlier.find(current) == std::string::npos) {
        word = current;
      }
      current.clear();
    }
  }
  ASSERT_GE(word.size(), 4u) << "the last page holds no word of its own";
  Script script;
  script.Type("/").Type(word).Key("Enter").Key("F3").Key("F1").Key("Enter");
  script.Key("PgUp").Key("PgUp").Key("PgUp").Key("Esc");
  RunOptions options;
  options.snapshot_each_event = true;
  const RunResult run = RunScript(built.file, script, options);
  ASSERT_TRUE(run.ok()) << run.failure;
  const auto page = [&](size_t from_end) {
    return run.after_events[run.after_events.size() - 1 - from_end].page;
  };
  const int16_t found = static_cast<int16_t>(last + 1);
  EXPECT_EQ(page(7), found) << word;  // Enter
  EXPECT_EQ(page(6), found);          // F3: the same, past the end
  EXPECT_LT(page(5), 0);              // F1: the index
  EXPECT_EQ(page(4), found);          // Enter: the title it opened at
  EXPECT_EQ(page(3), page(5));        // back to the index,
  EXPECT_EQ(page(2), found);          // to the hit,
  EXPECT_EQ(page(1), 1);              // to where the search began
  EXPECT_EQ(run.after_events[run.after_events.size() - 2].history_depth, 0);
}

}  // namespace
}  // namespace leafwell

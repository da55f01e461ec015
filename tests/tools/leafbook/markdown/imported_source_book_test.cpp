// `build X.md` compiles the source it makes without writing it: that source
// must be, field by field, what the parser reads from the text `import`
// writes, and the program and every message (text and place) the same as
// when the text is parsed. Shown on real documents (the Markdown under
// /usr/share/doc, the fixtures, this project's own) in several windows and
// code pages, and on one written to be awkward.
#include "tools/leafbook/markdown/imported_source_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/tools/leafbook/markdown_test_support.h"
#include "tools/leafbook/markdown/markdown_book.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

// Documents up to this size: some hundred of them, every kind of block, in
// seconds (the larger ones are mostly more of the same).
constexpr uintmax_t kMostBytes = 48 << 10;

std::vector<std::string> RealDocuments() {
  std::vector<std::string> files;
  std::error_code error;
  for (const char* folder : {"/usr/share/doc", LEAFBOOK_FIXTURES}) {
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error) && it->path().extension() == ".md" &&
          it->file_size(error) <= kMostBytes) {
        files.push_back(it->path());
      }
    }
  }
  for (const char* own : {"README.md", "docs/pipeline.md", "docs/book-format.md"}) {
    files.push_back(std::string(LEAFWELL_SOURCE_DIR) + "/" + own);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Place(const SourceLocation& where) {
  return where.file.str() + ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
}

template <typename T>
std::string Setting(const std::optional<Located<T>>& slot) {
  if (!slot) return "-";
  return Place(slot->where);
}

// Every field the compiler reads, with its place, as text: a difference
// shows as the first line that differs.
std::string Described(const SourceBook& book) {
  std::ostringstream out;
  out << "file " << book.main_file << " page " << book.code_page->number << " codepage "
      << Setting(book.book.code_page) << (book.book.code_page ? book.book.code_page->value : 0)
      << " signature " << Setting(book.book.signature) << " name " << Setting(book.book.name)
      << " mouse " << Setting(book.book.mouse) << " defaults " << Setting(book.defaults.size)
      << Setting(book.defaults.position) << Setting(book.defaults.frame_style)
      << Setting(book.defaults.shadow) << Setting(book.defaults.colours.frame)
      << Setting(book.defaults.next_page) << Setting(book.defaults.flow)
      << Setting(book.defaults.letters) << '\n';
  for (const SourcePage& page : book.pages) {
    const PageSettings& s = page.settings;
    out << "= " << page.title.value << " @" << Place(page.title.where) << " size "
        << Setting(s.size);
    if (s.size)
      out << ' ' << s.size->value.fit << s.size->value.rows << 'x' << s.size->value.columns;
    out << " next " << Setting(s.next_page) << (s.next_page && s.next_page->value) << " letters "
        << Setting(s.letters) << (s.letters && s.letters->value) << " others "
        << Setting(s.position) << Setting(s.frame_style) << Setting(s.shadow)
        << Setting(s.colours.text) << Setting(s.flow) << '\n';
    for (const SourceRow& row : page.rows) {
      out << "  " << Place(row.where) << " |" << row.text << "|";
      for (size_t i = 0; i < row.source_columns.size(); ++i) out << ' ' << row.source_columns[i];
      out << '\n';
    }
    for (const SourceLink& link : page.links) {
      out << "  link " << Place(link.where) << ' ' << link.row << ',' << link.column << " |"
          << link.text << "| -> " << link.target.by_number << link.target.number << " |"
          << link.target.title << "| @" << Place(link.target.where) << '\n';
    }
  }
  return out.str();
}

std::string Listed(const Diagnostics& diagnostics) {
  std::ostringstream out;
  for (const Diagnostic& d : diagnostics.list()) {
    out << static_cast<int>(d.severity) << ' ' << Place(d.where) << ' ' << d.message << '\n';
  }
  out << diagnostics.errors() << " errors " << diagnostics.warnings() << " warnings "
      << diagnostics.unlisted() << " unlisted\n";
  return out.str();
}

struct Window {
  const char* name;
  int columns, rows, split_level;
  unsigned code_page;
};

void PrintTo(const Window& window, std::ostream* out) { *out << window.name; }

constexpr Window kWindows[] = {
    {"Default", 0, 0, 0, 0},           {"Narrow", 24, 8, 0, 0},
    {"SplitAtLevelTwo", 40, 12, 2, 0}, {"WesternEuropean", 0, 0, 0, 850},
    {"Cyrillic", 60, 0, 0, 866},
};

MarkdownRequest RequestFor(const std::string& path, const Window& window) {
  MarkdownRequest request;
  request.files = {path};
  request.columns = window.columns;
  request.rows = window.rows;
  request.split_level = window.split_level;
  request.code_page = window.code_page;
  return request;
}

class ImportedSourceBookTest : public testing::TestWithParam<Window> {};

TEST_P(ImportedSourceBookTest, IsWhatTheParserReadsFromTheImportedText) {
  const Window& window = GetParam();
  size_t compared = 0;
  for (const std::string& path : RealDocuments()) {
    const MarkdownRequest request = RequestFor(path, window);
    ImportedBook book;
    std::string preamble;
    Diagnostics imported;
    if (!ImportMarkdownBook(request, book, preamble, imported)) continue;  // past the limits
    const std::string name = path + " (laid out)";
    Diagnostics parsed;
    const SourceBook from_text = ParseSource(
        SplitSourceText(WriteImportedSource(book, preamble), name, parsed), name, parsed);
    EXPECT_EQ(Listed(parsed), "0 errors 0 warnings 0 unlisted\n") << path;
    const std::optional<SourceBook> made = ImportedSourceBook(book, preamble, name);
    ASSERT_TRUE(made) << path;
    ASSERT_EQ(Described(*made), Described(from_text)) << path;
    ++compared;
  }
  EXPECT_GT(compared, 3u);
}

TEST_P(ImportedSourceBookTest, BuildsTheProgramAndMessagesOfTheImportedText) {
  const Window& window = GetParam();
  const std::vector<uint8_t> viewer = StandInViewer(4000);
  for (const std::string& path : RealDocuments()) {
    const MarkdownRequest request = RequestFor(path, window);
    Diagnostics direct;
    std::vector<uint8_t> program;
    const bool built = BuildMarkdownProgram(request, viewer, "viewer", program, direct);

    Diagnostics through_text;
    std::string source;
    std::vector<uint8_t> from_text;
    bool built_from_text = false;
    if (MarkdownSource(request, source, through_text)) {
      const std::string name = path + " (laid out)";
      const SourceBook book =
          ParseSource(SplitSourceText(source, name, through_text), name, through_text);
      built_from_text = BuildProgramFromSource(book, name, viewer, "viewer", from_text,
                                               through_text, {.warn_shared_letters = false});
    }
    EXPECT_EQ(built, built_from_text) << path;
    EXPECT_TRUE(program == from_text) << path;
    EXPECT_EQ(Listed(direct), Listed(through_text)) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ImportedSourceBookTest, testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// Documents of random pieces: the syntax that makes headings, links,
// code, tables and lists, among characters the source text must escape,
// controls, the emphasis byte, letters of several scripts and bytes that
// are not UTF-8, in random windows. Wherever the source is made without
// the text, it is what the text reads as, and the text reads without a
// message.
TEST(ImportedSourceBookAwkwardTest, RandomDocumentsReadAsTheirText) {
  static const char* const kPieces[] = {
      "# ",
      "## ",
      "### ",
      "\n",
      "\n\n",
      "[",
      "]",
      "(",
      ")",
      "](#",
      "](x.md#a",
      "](http://e/",
      "*",
      "**",
      "_",
      "`",
      "\n```\n",
      "\\",
      "#",
      "@",
      "=",
      " ",
      "   ",
      "|",
      "\n| a | b |\n|---|---|\n| c | d |\n",
      "- ",
      "1. ",
      "> ",
      "<a name=\"x\">",
      "&amp;",
      "&#1;",
      "\x01",
      "\x02",
      "\t",
      "\x7f",
      "\xff",
      "\xc3(",
      "\xc3\xa9",
      "\xd0\x96",
      "\xe2\x80\x94",
      "\xce\xa9",
      "\xe4\xb8\xad",
      "word",
      "longer words here",
      "x",
      "\r\n",
      "\xc2\xa0",
  };
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  size_t made = 0;
  for (int d = 0; d < 2000; ++d) {
    std::string markdown;
    const size_t pieces = 20 + next() % 600;
    for (size_t p = 0; p < pieces; ++p) markdown += kPieces[next() % std::size(kPieces)];
    MarkdownOptions options;
    options.columns = 24 + static_cast<int>(next() % 55);
    options.rows = 8 + static_cast<int>(next() % 16);
    options.split_level = static_cast<int>(next() % 4);
    Diagnostics imported;
    const ImportedBook book = ImportMarkdown({{"random.md", markdown}}, options, imported);
    if (imported.has_errors()) continue;
    Diagnostics parsed;
    const SourceBook from_text = ParseSource(
        SplitSourceText(WriteImportedSource(book, ""), "random", parsed), "random", parsed);
    const std::optional<SourceBook> direct = ImportedSourceBook(book, "", "random");
    if (!direct) continue;
    ++made;
    EXPECT_EQ(Listed(parsed), "0 errors 0 warnings 0 unlisted\n") << markdown;
    ASSERT_EQ(Described(*direct), Described(from_text)) << markdown;
  }
  EXPECT_GT(made, 1500u);
}

// Titles, rows and links whose text must be escaped, and what the text
// cannot hold as it is, which is left to the parser.
TEST(ImportedSourceBookAwkwardTest, EscapesAndBytesReadBackAtTheirColumns) {
  ImportedBook book;
  book.columns = 40;
  book.code_page = FindCodePage(850);
  book.targets = {" #Second\\) page ", "First", "#Hash\\  "};
  LaidPage first;
  first.title = "First";
  first.continues = true;
  first.lists = true;
  first.rows = {
      {std::string("#@= \\*[] \x01text\x01 \xFF\x9B\x0A") + '\0' + "z   ", {}},
      {"", {}},
      {"=see  a]b*[c\\  end", {{7, "a]b*[c\\", 0}}},
      {"@x", {{4, "First", 1}, {1, "@x", 1}}},
      {"   ", {}},
      {"go on", {{1, "go", 2}, {4, "on", 0}}},
  };
  LaidPage second;
  second.title = " #Second\\) page ";
  second.rows = {{"last", {}}, {"", {}}};
  book.pages = {first, second};
  const std::string preamble = "# a comment\n\n# another\n";
  const std::string name = "awkward.md (laid out)";

  Diagnostics parsed;
  const SourceBook from_text =
      ParseSource(SplitSourceText(WriteImportedSource(book, preamble), name, parsed), name, parsed);
  EXPECT_EQ(Listed(parsed), "0 errors 0 warnings 0 unlisted\n");
  const std::optional<SourceBook> made = ImportedSourceBook(book, preamble, name);
  ASSERT_TRUE(made);
  EXPECT_EQ(Described(*made), Described(from_text));
}

TEST(ImportedSourceBookAwkwardTest, LeavesToTheParserWhatOnlyItWouldSay) {
  ImportedBook plain;
  plain.columns = 40;
  plain.targets = {"Only"};
  LaidPage page;
  page.title = "Only";
  page.rows = {{"text", {}}};
  plain.pages = {page};
  ASSERT_TRUE(ImportedSourceBook(plain, "# fine\n", "x"));

  struct Case {
    const char* what;
    ImportedBook book;
    std::string preamble;
  };
  std::vector<Case> cases;
  cases.push_back({"a directive before the pages", plain, "# look\n@frame double\n"});
  cases.push_back({"a preamble cut inside a line", plain, "# no end"});
  cases.push_back({"bytes that are not UTF-8 before the pages", plain, "# \xFF\n"});
  Case marker{"the emphasis byte in a title", plain, ""};
  marker.book.pages[0].title = "A\x01title";
  cases.push_back(marker);
  Case link{"the emphasis byte in a link's text", plain, ""};
  link.book.pages[0].rows = {
      {"a\x01"
       "b",
       {{1,
         "a\x01"
         "b",
         0}}}};
  cases.push_back(link);
  Case tall{"a window taller than @window says", plain, ""};
  tall.book.pages[0].rows.assign(256, LaidRow{"row", {}});
  cases.push_back(tall);
  for (const Case& c : cases) EXPECT_FALSE(ImportedSourceBook(c.book, c.preamble, "x")) << c.what;
}

}  // namespace
}  // namespace leafwell

// Source text written from screen bytes reads back as the same bytes: the
// one writer that the Markdown import and unpack share, against the parser.
#include "tools/leafbook/source/source_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "book/emphasis_marker.h"
#include "tools/leafbook/source/source_parser.h"

namespace leafwell {
namespace {

// A row as screen bytes: kEmphasisMarker stands for a marker, and one link.
struct AwkwardRow {
  const char* name;
  std::string before;  // bytes before the link
  std::string link;    // the link's text; none when empty
  std::string after;   // bytes after it
  std::string title;   // the page's own title, also the link's target
  unsigned code_page = 437;
};

const std::string kMarker(1, static_cast<char>(kEmphasisMarker));

const AwkwardRow kRows[] = {
    {"LeadingHash", "# not a comment", "", "", "Hash"},
    {"LeadingAt", "@window is text", "", "", "At"},
    {"LeadingEquals", "= not a page", "", "", "Equals"},
    {"Star", "2 * 3", "", "", "Star"},
    {"Brackets", "a [b] c ] d [", "", "", "Brackets"},
    {"BracketsBesideALink", "[1] ", "go ]there[", " [2](x)", "Beside"},
    {"Backslashes", "C:\\dos\\ \\", "", "", "Backslash"},
    {"NulNoBreakBlankAndBox", std::string("a\0b\xFF", 4) + "\xC9\xCD\xBB", "", "", "Bytes"},
    {"EmphasisMarkers", kMarker + "bold" + kMarker + " text", "", "", "Emphasis"},
    {"BlanksAtBothEnds", "   indented and trailing   ", "", "", "Blanks"},
    {"TargetStartingWithHash", "see ", "the hash page", ".", "#2 is a title"},
    {"TitleWithBlanksAndEscapes", "x", "back", "", "  \\ spaced \\  "},
    {"TitleWithHighBytes", "x", "", "", "Caf\x82 \xFF"},
    // On another page: its own letters, and what it cannot say as a character.
    {"CyrillicRowAndTitle", "\x8F\xE0\xA8\xA2\xA5\xE2 \xFF", "\x84\xA0", "", "\x8C\xA8\xE0", 866},
    {"SymbolsWhoseCharactersAreLettersToo", "\x14\x15 \xF4\xF5", "", "", "Sections", 850},
    {"BytesWithoutACharacter", "\xD5\xE7\xF2 \x9F", "", "", "Turkish \x8D", 857},
    {"GreekWithTwins", "\x97 \xA3 \x99", "", "", "\x80\x81", 737},
};

class SourceWriter : public testing::TestWithParam<AwkwardRow> {};

TEST_P(SourceWriter, WrittenRowsAndTitlesReadBackAsTheSameBytes) {
  const AwkwardRow& row = GetParam();
  const CodePage& page = *FindCodePage(row.code_page);
  std::string line;
  SourceRowWriter writer(page, line);
  for (const std::string* part : {&row.before, &row.link, &row.after}) {
    if (part == &row.link) {
      if (!row.link.empty()) writer.Link(row.link, EscapedTarget(page, row.title));
      continue;
    }
    for (char c : *part) {
      if (static_cast<uint8_t>(c) == kEmphasisMarker) {
        writer.EmphasisMarker();
      } else {
        writer.Character(static_cast<uint8_t>(c));
      }
    }
  }
  const std::string declared =
      row.code_page == 437 ? "" : "@book codepage " + std::to_string(row.code_page) + "\n";
  const std::string source = declared + "= " + EscapedTitle(page, row.title) + "\n" + line + "\n";

  Diagnostics diagnostics;
  const SourceBook book =
      ParseSource(SplitSourceText(source, "written", diagnostics), "written", diagnostics);
  std::ostringstream messages;
  diagnostics.Print(messages);
  ASSERT_FALSE(diagnostics.has_errors()) << source << messages.str();
  ASSERT_EQ(book.pages.size(), 1u) << source;
  EXPECT_EQ(book.code_page, &page) << source;
  const SourcePage& written = book.pages[0];
  EXPECT_EQ(written.title.value, row.title) << source;
  ASSERT_EQ(written.rows.size(), 1u) << source;
  // Blanks at a row's end are padding: the window shows them all the same.
  std::string bytes = row.before + row.link + row.after;
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  EXPECT_EQ(written.rows[0].text, bytes) << source;
  if (row.link.empty()) {
    EXPECT_TRUE(written.links.empty()) << source;
  } else {
    ASSERT_EQ(written.links.size(), 1u) << source;
    EXPECT_EQ(written.links[0].text, row.link);
    EXPECT_FALSE(written.links[0].target.by_number) << source;
    EXPECT_EQ(written.links[0].target.title, row.title) << source;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SourceWriter, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<AwkwardRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace leafwell

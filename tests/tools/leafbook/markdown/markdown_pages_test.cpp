// Markdown documents of the shapes real ones have, by a table of cases:
// each is imported into a small window, built and read back, and one page
// is compared as a picture of its rows (the emphasis marker shown as *).
// Then what every imported book keeps: Page Down reads on from every page
// to the next, and every page is as tall as the tallest, so that the foot
// rows stay on one row.
#include <gtest/gtest.h>

#include "tests/tools/leafbook/markdown_test_support.h"

namespace leafwell {
namespace {

std::vector<std::string> Picture(const RawBook& book, size_t page) {
  std::vector<std::string> rows = ShownRows(book, page);
  for (std::string& row : rows) {
    for (char& c : row) {
      if (c == '\x01') c = '*';
    }
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string Parts(int parts, int paragraphs) {
  std::string doc;
  for (int i = 1; i <= parts; ++i) {
    doc += "### Part " + std::to_string(i) + "\n\n";
    for (int j = 1; j <= paragraphs; ++j) {
      doc += "Para " + std::to_string(i) + "." + std::to_string(j) + ".\n\n";
    }
  }
  return doc;
}

std::string TableRows(int rows) {
  std::string doc;
  for (int i = 1; i <= rows; ++i) {
    doc += "| row" + std::to_string(i) + " | v" + std::to_string(i) + " |\n";
  }
  return doc;
}

std::string Paragraphs(int count) {
  std::string doc;
  for (int i = 1; i <= count; ++i) doc += "Paragraph " + std::to_string(i) + ".\n\n";
  return doc;
}

// The rule under a page's heading of this text.
std::string Under(const std::string& heading) { return " " + std::string(heading.size(), '\xcd'); }

struct PageCase {
  const char* name;
  std::string markdown;
  std::string page;  // its title
  std::vector<std::string> rows;
};

class MarkdownPageTable : public testing::TestWithParam<PageCase> {};

// ▲ Contents, · and PgDn ↓ in code page 437.
const std::string kUp = "\x1e ", kDot = " \xfa ", kDown = "PgDn \x19 ";

const PageCase kPageCases[] = {
    {"ASectionOfOnePageHasTheFootToo",
     "# Book\n\nIntro.\n\n## One\n\nText one.\n\n## Two\n\nText two.\n",
     "One",
     {"*One*", Under("One"), "Text one.", "", "", "", "", "", "",
      kUp + "Contents" + kDot + kDown + "Two"}},
    {"PageOneListsTheSectionsAndSaysWherePageDownLeads",
     "# Book\n\nIntro.\n\n## One\n\nText one.\n\n## Two\n\nText two.\n",
     "Book",
     {"*Book*", Under("Book"), "Intro.", "", "*Contents*", "", "\x07 One", "\x07 Two", "",
      kDown + "One"}},
    {"ALongSectionListsItsSubHeadingsWhichStartPages",
     "# Book\n\n## Long\n\nLead.\n\n" + Parts(3, 7) + "## Short\n\nEnd.\n",
     "Long",
     {"*Long*", Under("Long"), "Lead.", "", "*In this section*", "", "\x07 Part 1", "\x07 Part 2",
      "\x07 Part 3", "", kUp + "Contents" + kDot + kDown + "Part 1"}},
    {"ASubSectionsFootLeadsToTheSectionThatListsIt",
     "# Book\n\n## Long\n\nLead.\n\n" + Parts(3, 7) + "## Short\n\nEnd.\n",
     "Part 3 (2/2)",
     {"*Part 3 (2/2)*", Under("Part 3 (2/2)"), "Para 3.5.", "", "Para 3.6.", "", "Para 3.7.", "",
      "", "", kUp + "Contents" + kDot + kUp + "Long"}},
    {"AShortSectionKeepsItsSubHeadingsInItsText",
     "# Book\n\n## Short\n\nLead.\n\n" + Parts(1, 1) + "## Other\n\nEnd.\n",
     "Short",
     {"*Short*", Under("Short"), "Lead.", "", "*Part 1*", " \xc4\xc4\xc4\xc4\xc4\xc4", "",
      "Para 1.1.", "", kUp + "Contents" + kDot + kDown + "Other"}},
    {"HeadingLevelsAreToldApartByTheirRules",
     "# Book\n\n## A\n\n### B\n\n#### C\n\nc\n\n## D\n\nd\n",
     "A",
     {"*A*", Under("A"), "*B*", " \xc4", "", "*C*", " \xfa", "", "c", "",
      kUp + "Contents" + kDot + kDown + "D"}},
    {"CodeShowsInTheEmphasisColourAndWrapsAtPunctuation",
     "# Code\n\nRun:\n\n```\nnode --max-old-space-size=1024 --inspect app.js\nls\n\nend\n```\n",
     "Code",
     {"*Code*", Under("Code"), "Run:", "", "*node --max-old-space-size=\xaf*",
      "*1024 --inspect app.js*", "*ls*", "", "*end*"}},
    {"AContinuedTableRepeatsItsHeading",
     "# T\n\n| Name | Value |\n|---|---|\n" + TableRows(9),
     "T (2/2)",
     {"*T (2/2)*", Under("T (2/2)"),
      "\xda" + std::string(6, '\xc4') + "\xc2" + std::string(7, '\xc4') + "\xbf",
      "\xb3 Name \xb3 Value \xb3",
      "\xc6" + std::string(6, '\xcd') + "\xd8" + std::string(7, '\xcd') + "\xb5",
      "\xb3 row6 \xb3 v6    \xb3", "\xb3 row7 \xb3 v7    \xb3", "\xb3 row8 \xb3 v8    \xb3",
      "\xb3 row9 \xb3 v9    \xb3",
      "\xc0" + std::string(6, '\xc4') + "\xc1" + std::string(7, '\xc4') + "\xd9", "",
      kUp + "Contents"}},
    {"TheAddressesStayWithTheTextBeforeThem",
     "# T\n\n" + Paragraphs(3) + "Last, see [a](http://a.example/) and [b](http://b.example/).\n",
     "T (2/2)",
     {"*T (2/2)*", Under("T (2/2)"), "Last, see a[1] and b[2].", "", std::string(32, '\xc4'),
      "[1] http://a.example/", "[2] http://b.example/", "", kUp + "Contents"}},
    {"TextBeforeTheTitleStaysBeforeIt",
     "Badge text.\n\n# Title\n\nBody.\n\n## S\n\ns\n",
     "Title",
     {"Badge text.", "", "*Title*", Under("Title"), "", "Body.", "", "*Contents*", "", "\x07 S", "",
      kDown + "S"}},
};

TEST_P(MarkdownPageTable, ShowsThePageAsPictured) {
  const PageCase& c = GetParam();
  MarkdownOptions options;
  options.columns = 34;  // text 32 wide
  options.rows = 12;
  const ImportedProgram built = ImportAndBuild(c.markdown, options);
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  const int page = PageTitled(book, c.page);
  ASSERT_GE(page, 0) << c.page;
  EXPECT_EQ(Picture(book, static_cast<size_t>(page)), c.rows);
  EXPECT_FALSE(built.check.has_errors());
  for (size_t p = 0; p < book.pages.size(); ++p) {
    EXPECT_EQ(book.pages[p].record.next_page_flag != 0, p + 1 < book.pages.size()) << p;
    EXPECT_EQ(book.pages[p].rows(), book.pages[0].rows()) << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MarkdownPageTable, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.name);
                         });

// A section with more sections than two pages list lists groups of them,
// each group's page its part of the list, so every section stays a few
// presses from the contents.
TEST(MarkdownPageGroups, AListLongerThanTwoPagesIsGrouped) {
  std::string doc = "# Book\n\n";
  for (int i = 1; i <= 60; ++i) doc += "## Section number " + std::to_string(i) + "\n\nText.\n\n";
  MarkdownOptions options;
  options.columns = 34;
  options.rows = 12;
  const ImportedProgram built = ImportAndBuild(doc, options);
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  EXPECT_EQ(LinkTarget(book, 0, "Section number 1"), -1);  // not on page 1 itself
  const std::vector<int> presses = Presses(book);
  for (int i = 1; i <= 60; ++i) {
    const int page = PageTitled(book, "Section number " + std::to_string(i));
    ASSERT_GE(page, 0) << i;
    EXPECT_LE(presses[static_cast<size_t>(page)], 6) << i;  // as for real documents
  }
}

}  // namespace
}  // namespace leafwell

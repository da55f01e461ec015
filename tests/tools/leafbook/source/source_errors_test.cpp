// Each kind of mistake in a book source is reported at its line and column,
// and every one of them is reported, not only the first.
#include <gtest/gtest.h>

#include "leafbook_test_support.h"

namespace leafwell {
namespace {

struct ErrorCase {
  const char* name;
  std::string source;
  std::string expected;  // "LINE:COLUMN: error: " and the start of the message
};

std::string LinksPage(const std::string& title, int count, int first) {
  std::string page = "= " + title + "\n@window 1 1 23x78\n";
  for (int i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "[L%04d](#1) ", first + i);
    page += text;
    if (i % 6 == 5) page += "\n";
  }
  return page + "\n";
}

std::string TextRows(int count) {
  std::string rows;
  for (int r = 1; r <= count; ++r) rows += "row " + std::to_string(r) + "\n";
  return rows;
}

std::vector<ErrorCase> Cases() {
  std::vector<ErrorCase> cases = {
      {"Rows", "= P\n@window 1 1 24x10\nx\n", "2:13: error: the window has 24 rows"},
      {"TallPageSaysHowToSplit", "= P\n" + TextRows(30),
       "25:1: error: the page has 30 rows of text and a window shows at most 23; split it here"},
      {"TallPageInASmallWindow", "= P\n@window 1 1 10x40\n" + TextRows(30),
       "13:1: error: the page has 30 rows of text; its window has 10"},
      {"NoColumns", "= P\n@window 1 1 3x1\n", "2:13: error: the window has 1 columns"},
      {"TooManyColumns", "= P\n@window 1 1 3x79\n", "2:13: error: the window has 79 columns"},
      {"WindowOffScreen", "= P\n@window 20 1 5x10\n", "2:9: error: the window's frame"},
      {"WindowAtZero", "= P\n@window 0 5 5x10\n", "2:9: error: the window's frame"},
      {"ShadowOffScreen", "= P\n@window 1 1 23x10\n@frame shadow\n",
       "2:9: error: the window's shadow"},
      {"CentredTooWide", "= P\n" + std::string(80, 'w') + "\n",
       "1:1: error: the window has 82 columns"},
      {"LineTooLong", "= P\n@window 1 1 3x10\n123456789X\n",
       "3:10: error: row 1 is 10 characters long"},
      {"LinkPastRowEnd", "= P\n@window 1 1 2x10\n12345[abcd](P)\n",
       "3:6: error: the link covers positions 6 to 9"},
      {"LinkAtColumnZero", "= P\n@window 1 1 2x10\n@link 1 0 [x](P)\n",
       "3:11: error: the link covers positions 0 to 0"},
      {"LinkRow", "= P\n@window 1 1 2x10\n@link 5 2 [x](P)\n", "3:11: error: the link is on row 5"},
      {"TargetNumber", "= P\nsee [x](#7)\n", "2:9: error: the link leads to page 7"},
      {"UnknownTitle", "= P\nsee [x](Elsewhere) now\n",
       "2:9: error: no page is titled \"Elsewhere\""},
      {"TitleCase", "= Keys\nsee [x]( keys )\n",
       "2:10: error: no page is titled \"keys\"; did you mean \"Keys\"?"},
      {"DuplicateTitle", "= P\na\n= Q\n[p](P)\n= P\n",
       "5:1: error: the title \"P\" is already used"},
      {"BadColourName", "= P\n@colours text=pink on blue\n",
       "2:15: error: unknown colour \"pink\""},
      {"BadColourShape", "= P\n@colours link=white blue\n", "2:15: error: a colour is written"},
      {"UnknownDirective", "= P\n@windows 1 1\n", "2:2: error: unknown directive @windows"},
      {"NotCodePage437", "= P\nsnow \xE2\x98\x83 man\n", "2:6: error: character U+2603"},
      {"Tab", "= P\na\tb\n", "2:2: error: tab character"},
      {"MarkerCharacter", "= P\nsmile \xE2\x98\xBA\n", "2:7: error: character U+263A"},
      {"BadEscape", "= P\na \\q b\n", "2:3: error: unknown escape \\q"},
      {"UnclosedPlacedLink", "= P\n@link 1 2 [b(c)\n", "2:11: error: link without its closing ]"},
      {"UnclosedTarget", "= P\na [b](c\n", "2:6: error: link target without its closing )"},
      {"TextBeforePage", "hello\n= P\n", "1:1: error: text before the first page"},
      {"NotUtf8", "= P\nab\xFF\n", "2:3: error: the text is not UTF-8"},
      {"NoPages", "# nothing\n", "1:1: error: the book has no pages"},
      {"SettingTwice", "= P\n@next\n@next off\n", "3:7: error: the next-page step is already set"},
      {"ShadowOnNul", "= P\n@frame code 0 shadow\n", "2:15: error: a frame of character 00h"},
      {"NameTooLong", "@book name HANDBOOKS.EXE\n= P\n", "1:12: error: the name holds at most 12"},
      {"UnknownCodePage", "@book codepage 1251\n= P\n",
       "1:16: error: code page \"1251\" is not one leafwell knows (437, 850, 852, 857, 866, 737)"},
      {"CodePageNotANumber", "@book codepage cyrillic\n= P\n",
       "1:16: error: code page \"cyrillic\""},
      {"CodePageTwice", "@book codepage 866\n= P\n@book codepage 737\n",
       "3:16: error: the code page is already set at line 1"},
      {"CodePageWithMore", "@book codepage 866 737\n= P\n", "1:20: error: unexpected \"737\""},
      // The page's letters only: a Cyrillic book cannot hold a Greek letter,
      // nor code page 437's e acute.
      {"LetterOfAnotherPage", "@book codepage 866\n= P\n\xD0\x96 \xCE\xB1\n",
       "3:3: error: character U+03B1 \"\xCE\xB1\" is not in code page 866"},
      {"LetterOf437InAnotherPage", "= \xC3\xA9t\xC3\xA9\n@book codepage 866\n",
       "1:3: error: character U+00E9 \"\xC3\xA9\" is not in code page 866"},
  };
  // Page and link counts.
  std::string pages;
  for (int p = 1; p <= 3278; ++p) pages += "= P" + std::to_string(p) + "\n[n](#1)\n";
  cases.push_back({"PageCount", pages, "6555:1: error: the book has 3278 pages"});
  cases.push_back({"LinksPerPage", LinksPage("P", 256, 0), "45:37: error: the page has 256 links"});
  std::string book;
  for (int p = 0; p < 17; ++p) book += LinksPage('P' + std::to_string(p), 241, p * 241);
  cases.push_back({"GlobalLinks", book, "731:1: error: this link is the 4097th distinct pair"});
  return cases;
}

class SourceErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SourceErrors, ReportedAtTheirPlace) {
  ScratchFolder folder;
  const Built built = BuildText(folder, GetParam().source);
  EXPECT_FALSE(built.ok);
  const std::string expected = folder.File("book.txt") + ":" + GetParam().expected;
  EXPECT_NE(built.Messages().find(expected), std::string::npos)
      << "expected: " << expected << "\ngot:\n"
      << built.Messages();
}

INSTANTIATE_TEST_SUITE_P(Table, SourceErrors, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceErrorsTogether, EveryErrorIsReportedInOrder) {
  ScratchFolder folder;
  const Built built = BuildText(folder,
                                "@frame tripple\n"
                                "= One\n"
                                "@colours text=pink on blue\n"
                                "see [x](Nowhere) and \xE2\x98\x83\n");
  EXPECT_FALSE(built.ok);
  EXPECT_EQ(built.diagnostics.errors(), 4u) << built.Messages();
  const std::string& file = folder.File("book.txt");
  EXPECT_EQ(built.Messages(), file +
                                  ":1:8: error: unknown frame \"tripple\" (known: single, double, "
                                  "double-horizontal, double-vertical, char C, code N, shadow, "
                                  "no-shadow)\n" +
                                  file + ":3:15: error: unknown colour \"pink\"\n" + file +
                                  ":4:9: error: no page is titled \"Nowhere\"\n" + file +
                                  ":4:22: error: character U+2603 \"\xE2\x98\x83\" is not in code "
                                  "page 437\n");
}

TEST(SourceErrorsTogether, ATallPageIsOneErrorThatSaysWhereToSplit) {
  ScratchFolder folder;
  const Built built = BuildText(folder, "= P\n" + TextRows(24) + "[back](P)\n");
  EXPECT_EQ(built.diagnostics.errors(), 1u) << built.Messages();
  EXPECT_NE(built.Messages().find(":25:1: error: the page has 25 rows"), std::string::npos)
      << built.Messages();
}

TEST(SourceErrorsInIncludes, NameTheIncludedFile) {
  ScratchFolder folder;
  folder.Write("part.txt", "= Two\n[back](Onee)\n");
  const Built built = BuildText(folder, "= One\n[on](Two)\n@include part.txt\n");
  EXPECT_NE(built.Messages().find(folder.File("part.txt") + ":2:8: error: no page is titled"),
            std::string::npos)
      << built.Messages();
}

TEST(SourceErrorsInIncludes, CycleAndMissingFile) {
  ScratchFolder folder;
  folder.Write("loop.txt", "@include loop.txt\n");
  const Built built = BuildText(folder, "= One\n@include loop.txt\n@include missing.txt\n");
  const std::string messages = built.Messages();
  EXPECT_NE(messages.find(folder.File("loop.txt") + ":1:1: error:"), std::string::npos) << messages;
  EXPECT_NE(messages.find("includes itself"), std::string::npos) << messages;
  EXPECT_NE(messages.find(":3:1: error: cannot read"), std::string::npos) << messages;
}

TEST(SourceWarnings, UnreachablePagesAndSharedLettersDoNotFail) {
  ScratchFolder folder;
  const Built built = BuildText(folder,
                                "= One\n[Apple](Two) [Avocado](Two) [bee](Two)\n"
                                "[Bat](Two) [blue](Two) [Cat](Two)\n"
                                "= Two\nno way on\n"
                                "= Three\nnothing leads here\n");
  EXPECT_TRUE(built.ok) << built.Messages();
  const std::string& file = folder.File("book.txt");
  // The shared letters once for the page, where the first clash is.
  EXPECT_EQ(built.Messages(),
            file +
                ":2:14: warning: links on this page share a first letter: \"Apple\" and "
                "\"Avocado\" (A); \"bee\", \"Bat\" and \"blue\" (B). Pressing a letter selects "
                "its links in turn, so it cannot pick one directly\n" +
                file + ":6:1: warning: no link and no next-page step leads here from page 1\n");
}

TEST(SourceWarnings, LettersOffSilencesSharedLettersOnItsPages) {
  ScratchFolder folder;
  // Off for every page by the defaults, on again for the second.
  const Built built = BuildText(folder,
                                "@letters off\n= One\n[Apple](Two) [Avocado](Two)\n@next\n"
                                "= Two\n@letters on\n[Apple](One) [Avocado](One)\n");
  EXPECT_TRUE(built.ok) << built.Messages();
  const std::string messages = built.Messages();
  EXPECT_EQ(messages.find(":3:"), std::string::npos) << messages;
  EXPECT_NE(messages.find(folder.File("book.txt") + ":7:14: warning: links on this page share"),
            std::string::npos)
      << messages;
}

// A frame style whose corners the book's code page has letters at is warned
// of once where it is written; the same frames on a page that has the
// lines, or single and double ones anywhere, are not.
TEST(SourceWarnings, FramesWhoseCornersAreLettersInTheCodePage) {
  const std::string pages =
      "@frame double-horizontal\n= One\n[on](Two)\n= Two\n[back](One)\n"
      "= Three\n@frame double-vertical\n[back](One)\n= Four\n@frame double\n[back](One)\n";
  ScratchFolder folder;
  const Built western = BuildText(folder, "@book codepage 850\n" + pages);
  EXPECT_TRUE(western.ok) << western.Messages();
  const std::string file = folder.File("book.txt");
  const std::string messages = western.Messages();
  EXPECT_NE(messages.find(file + ":2:8: warning: the frame style double-horizontal draws "
                                 "\u0131 \u00a9 \u00c8 \u00a5 in code page 850"),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find(file + ":8:8: warning: the frame style double-vertical draws"),
            std::string::npos)
      << messages;
  EXPECT_EQ(messages.find("frame style double draws"), std::string::npos) << messages;
  EXPECT_EQ(messages.find(":2:8:"), messages.rfind(":2:8:")) << "said once: " << messages;
  const Built cyrillic = BuildText(folder, "@book codepage 866\n" + pages);
  EXPECT_EQ(cyrillic.Messages().find("frame style"), std::string::npos) << cyrillic.Messages();
}

}  // namespace
}  // namespace leafwell

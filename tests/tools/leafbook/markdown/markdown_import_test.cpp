// Markdown import: small documents, built and read back, each showing one
// part of the import (pages and contents, links, the look of each kind of
// block, characters outside code page 437, the format's limits).
#include <gtest/gtest.h>

#include "tests/tools/leafbook/markdown_test_support.h"

namespace leafwell {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr char kGuide[] = R"(# Guide

Intro text.

## Install

Run the *installer*.

### Details

Deep text.

## Use

See [the details](#details), [installing](#install) and [the site](https://example.org/a).
Also <https://example.org/b>.
)";

TEST(MarkdownImportTest, TheFirstHeadingIsAContentsPageLinkingEverySection) {
  const ImportedProgram built = ImportAndBuild(kGuide);
  ASSERT_TRUE(built.built) << built.Messages();
  ASSERT_TRUE(built.book);
  EXPECT_FALSE(built.check.has_errors());
  const RawBook& book = *built.book;
  ASSERT_EQ(book.pages.size(), 3u);
  EXPECT_EQ(book.pages[0].title, "Guide");
  EXPECT_EQ(book.pages[1].title, "Install");
  EXPECT_EQ(book.pages[2].title, "Use");
  EXPECT_EQ(LinkTarget(book, 0, "Install"), 1);
  EXPECT_EQ(LinkTarget(book, 0, "Use"), 2);
  const std::string first = ShownText(book, 0);
  EXPECT_TRUE(Contains(first, "\x01Guide\x01")) << first;
  EXPECT_TRUE(Contains(first, "Intro text.")) << first;
  // A heading below the split level stays in its page, emphasised.
  const std::string install = ShownText(book, 1);
  // The span takes the full stop beside it rather than a cell of its own.
  EXPECT_TRUE(Contains(install, "\x01installer.\x01")) << install;
  EXPECT_TRUE(Contains(install,
                       "\x01"
                       "Details\x01"))
      << install;
}

TEST(MarkdownImportTest, TheSplitLevelDecidesWhichHeadingsStartPages) {
  MarkdownOptions options;
  options.split_level = 3;
  const ImportedProgram built = ImportAndBuild(kGuide, options);
  ASSERT_TRUE(built.built) << built.Messages();
  EXPECT_EQ(built.book->pages.size(), 4u);
  EXPECT_EQ(built.book->pages[2].title, "Details");
  EXPECT_EQ(LinkTarget(*built.book, 0, "Details"), 2);
}

TEST(MarkdownImportTest, LinksToHeadingsLeadToTheirPagesAndAddressesAreListed) {
  const ImportedProgram built = ImportAndBuild(kGuide);
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  EXPECT_EQ(LinkTarget(book, 2, "the details"), 1);
  EXPECT_EQ(LinkTarget(book, 2, "installing"), 1);
  const std::string use = ShownText(book, 2);
  EXPECT_TRUE(Contains(use, "the site[1]")) << use;
  EXPECT_TRUE(Contains(use, "[1] https://example.org/a")) << use;
  // An address shown as its own text gets no number.
  EXPECT_TRUE(Contains(use, "Also https://example.org/b.")) << use;
  EXPECT_FALSE(Contains(use, "[2]")) << use;
}

TEST(MarkdownImportTest, LinksBetweenTheFilesNamedAndToMissingAnchors) {
  const ImportedProgram built = ImportAndBuild({
      {"dir/a.md",
       "# Alpha\n\nOn to [beta](b.md), [its part](./b.md#second-part) and "
       "[nowhere](#missing).\n"},
      {"dir/b.md", "# Beta\n\nText.\n\n## Second part\n\nMore.\n"},
  });
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  const int beta = PageTitled(book, "Beta"), part = PageTitled(book, "Second part");
  ASSERT_GE(beta, 0);
  ASSERT_GE(part, 0);
  EXPECT_EQ(LinkTarget(book, 0, "beta"), beta);
  EXPECT_EQ(LinkTarget(book, 0, "its part"), part);
  EXPECT_EQ(LinkTarget(book, 0, "Beta"), beta);  // the contents list the second file
  EXPECT_TRUE(built.Warned("has the anchor #missing")) << built.Messages();
  EXPECT_TRUE(Contains(ShownText(book, 0), "nowhere[1]"));
}

TEST(MarkdownImportTest, ALinkToADeepHeadingLeadsToThePartThatShowsIt) {
  std::string doc = "# Book\n\n## Long\n\n";
  for (int i = 0; i < 40; ++i) doc += "Paragraph " + std::to_string(i) + ".\n\n";
  doc += "### Far down\n\nHere.\n\n## Other\n\nGo [far](#far-down).\n";
  const ImportedProgram built = ImportAndBuild(doc);
  ASSERT_TRUE(built.built) << built.Messages();
  const RawBook& book = *built.book;
  const int other = PageTitled(book, "Other");
  const int target = LinkTarget(book, static_cast<size_t>(other), "far");
  ASSERT_GE(target, 0);
  EXPECT_TRUE(Contains(ShownText(book, static_cast<size_t>(target)),
                       "\x01"
                       "Far down\x01"))
      << book.pages[static_cast<size_t>(target)].title;
  EXPECT_NE(book.pages[static_cast<size_t>(target)].title, "Long");
}

TEST(MarkdownImportTest, ListsQuotesCodeTablesAndRulesTakeTheirShapes) {
  MarkdownOptions options;
  options.columns = 32;  // text 30 wide
  const ImportedProgram built = ImportAndBuild(R"(# Shapes

- one
- two
  1. inner
  2. second

> quoted words

```
code line that is far wider than the window is
```

| Name | Meaning of the thing in words |
|------|:-----------------------------:|
| a    | the first letter of the alphabet |

***

![a picture](pic.png)
)",
                                               options);
  ASSERT_TRUE(built.built) << built.Messages();
  const std::vector<std::string> rows = ShownRows(*built.book, 0);
  const auto has = [&](const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  EXPECT_TRUE(has("\x07 one")) << all;
  EXPECT_TRUE(has("\x07 two")) << all;
  EXPECT_TRUE(has("  1. inner")) << all;
  EXPECT_TRUE(has("  2. second")) << all;
  EXPECT_TRUE(has("\xb3 quoted words")) << all;
  // The blank row before the quote is outside it: no bar.
  EXPECT_FALSE(has("\xb3")) << all;
  // Code stands between emphasis markers and wraps at a blank.
  EXPECT_TRUE(
      has("\x01"
          "code line that is far \xaf\x01"))
      << all;
  EXPECT_TRUE(has("\x01wider than the window is\x01")) << all;
  EXPECT_TRUE(built.Warned("wider than the window")) << built.Messages();
  EXPECT_TRUE(has(std::string(30, '\xc4'))) << all;
  EXPECT_TRUE(has("a picture")) << all;
  // The table is narrowed to the window, its cells wrapped.
  bool table = false;
  for (const std::string& row : rows) {
    if (row.rfind("\xda", 0) == 0) table = true;
    EXPECT_LE(row.size(), 30u) << row;
  }
  EXPECT_TRUE(table) << all;
  EXPECT_TRUE(Contains(all, "\xc6")) << all;  // the heading ruled off
  EXPECT_FALSE(built.check.has_errors());
}

TEST(MarkdownImportTest, CharactersOutsideTheCodePageHaveStandInsAndOneWarningEach) {
  const ImportedProgram built = ImportAndBuild(
      "# Quotes\n\nIt\xe2\x80\x99s \xe2\x80\x9c"
      "fine\xe2\x80\x9d \xe2\x80\x94 "
      "yes\xe2\x80\xa6 it\xe2\x80\x99s \xe2\x9c\x93 \xf0\x9f\x98\x80 caf\xc3\xa9\n");
  ASSERT_TRUE(built.built) << built.Messages();
  EXPECT_EQ(built.import.errors(), 0u);
  const std::string text = ShownText(*built.book, 0);
  EXPECT_TRUE(Contains(text, "It's \"fine\" -- yes... it's \xfb ? caf\x82")) << text;
  size_t apostrophes = 0;
  for (const Diagnostic& d : built.import.list()) {
    if (!Contains(d.message, "U+2019")) continue;
    ++apostrophes;
    EXPECT_TRUE(Contains(d.message, "2 times")) << d.message;
  }
  EXPECT_EQ(apostrophes, 1u);
}

TEST(MarkdownImportTest, RawHtmlKeepsItsTextWithAWarning) {
  const ImportedProgram built = ImportAndBuild(
      "# Page\n\n<div align=\"center\">Centred <b>bold</b> text</div>\n\nSome "
      "<kbd>Ctrl</kbd> key.\n");
  ASSERT_TRUE(built.built) << built.Messages();
  const std::string text = ShownText(*built.book, 0);
  EXPECT_TRUE(Contains(text, "Centred bold text")) << text;
  EXPECT_TRUE(Contains(text, "Some Ctrl key.")) << text;
  EXPECT_TRUE(built.Warned("raw HTML")) << built.Messages();
}

TEST(MarkdownImportTest, CharactersTheSourceFormatGivesAMeaningStayText) {
  const ImportedProgram built = ImportAndBuild(
      "# Marks\n\nA \\*star\\*, [brackets], a \\\\ and \\@ at.\n\n```\n"
      "# not a comment\n@not a directive\n= not a page\n```\n");
  ASSERT_TRUE(built.built) << built.Messages();
  const std::vector<std::string> rows = ShownRows(*built.book, 0);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "A *star*, [brackets], a \\ and @ at."),
            rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "\x01# not a comment\x01"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "\x01@not a directive\x01"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "\x01= not a page\x01"), rows.end());
}

TEST(MarkdownImportTest, ADocumentBeyondThePageLimitIsAnErrorAndNoBook) {
  std::string doc = "# Many\n\n";
  for (int i = 0; i < 3300; ++i) doc += "## S" + std::to_string(i) + "\n\nx\n\n";
  const ImportedProgram built = ImportAndBuild(doc);
  EXPECT_FALSE(built.built);
  ASSERT_TRUE(built.import.has_errors());
  EXPECT_TRUE(Contains(built.Messages(), "a book has 1 to 3277")) << built.Messages();
}

TEST(MarkdownImportTest, AFileWithoutALevelOneHeadingIsNamedByItsFile) {
  const ImportedProgram built = ImportAndBuild({{"notes/todo.md", "## First\n\nText.\n"}});
  ASSERT_TRUE(built.built) << built.Messages();
  EXPECT_EQ(built.book->pages[0].title, "todo.md");
  EXPECT_EQ(LinkTarget(*built.book, 0, "First"), 1);
}

TEST(MarkdownImportTest, ADocumentWithMoreLinksThanABookHoldsShowsItsLastAsText) {
  // 2100 sections, each linking on to the next and back to the first:
  // more distinct links than a book holds, in far fewer pages than it holds.
  std::string doc = "# Big\n\n";
  for (int i = 1; i <= 2100; ++i) {
    doc += "## S" + std::to_string(i) + "\n\nOn to [next](#s" + std::to_string(i % 2100 + 1) +
           ") or [first](#s1).\n\n";
  }
  const ImportedProgram built = ImportAndBuild(doc);
  ASSERT_TRUE(built.built) << built.Messages();
  EXPECT_TRUE(built.Warned("are shown as their text")) << built.Messages();
  const RawBook& book = *built.book;
  EXPECT_EQ(book.links.size(), 4096u);
  // The first sections keep their links; the contents reach every one.
  EXPECT_EQ(LinkTarget(book, static_cast<size_t>(PageTitled(book, "S1")), "next"),
            PageTitled(book, "S2"));
  const std::vector<int> presses = Presses(book);
  for (int i = 1; i <= 2100; i += 99) {
    EXPECT_LE(presses[static_cast<size_t>(PageTitled(book, "S" + std::to_string(i)))], 6) << i;
  }
}

TEST(MarkdownImportTest, FrontMatterTitlesTheBookAndIsNotShown) {
  const std::string front = "---\ntitle: \"My Guide\"\nauthor: Someone\n---\n\n";
  for (const std::string& heading : {std::string(), std::string("# My Guide\n\n")}) {
    const ImportedProgram built = ImportAndBuild(front + heading + "Intro.\n\n## Use\n\nText.\n");
    ASSERT_TRUE(built.built) << built.Messages();
    const RawBook& book = *built.book;
    ASSERT_EQ(book.pages.size(), 2u) << heading;
    EXPECT_EQ(book.pages[0].title, "My Guide");
    EXPECT_EQ(LinkTarget(book, 0, "Use"), 1);
    std::string all;
    for (size_t p = 0; p < book.pages.size(); ++p) all += ShownText(book, p);
    EXPECT_FALSE(Contains(all, "author")) << all;
    EXPECT_TRUE(Contains(all, "Intro.")) << all;
  }
  // A rule and a heading underlined by --- are no front matter.
  const ImportedProgram rule = ImportAndBuild("---\n\nText\n---\n\nMore.\n");
  ASSERT_TRUE(rule.built) << rule.Messages();
  EXPECT_TRUE(Contains(ShownText(*rule.book, 0) + ShownText(*rule.book, 1), "Text"));
}

TEST(MarkdownImportTest, HtmlAnchorsAndHeadingIdsAreLinkTargets) {
  std::string doc = "# Book\n\n## Long\n\n";
  for (int i = 0; i < 40; ++i) doc += "Paragraph " + std::to_string(i) + ".\n\n";
  doc +=
      "<a name=\"deep\"></a>\nThe deep place.\n\n### Options {#opts}\n\nSet <span "
      "id='x'>them</span>.\n";
  doc += "\n## Other\n\nGo [deep](#deep), [to the options](#opts) and [x](#x).\n";
  const ImportedProgram built = ImportAndBuild(doc);
  ASSERT_TRUE(built.built) << built.Messages();
  EXPECT_FALSE(built.Warned("has the anchor")) << built.Messages();
  const RawBook& book = *built.book;
  const size_t other = static_cast<size_t>(PageTitled(book, "Other"));
  for (const auto& [text, shown] : {std::pair<std::string, std::string>{"deep", "The deep place."},
                                    {"to the options", "Options"},
                                    {"x", "Set them."}}) {
    const int target = LinkTarget(book, other, text);
    ASSERT_GE(target, 0) << text;
    EXPECT_TRUE(Contains(ShownText(book, static_cast<size_t>(target)), shown))
        << text << " leads to " << book.pages[static_cast<size_t>(target)].title;
  }
  std::string all;
  for (size_t p = 0; p < book.pages.size(); ++p) all += ShownText(book, p);
  EXPECT_FALSE(Contains(all, "{#opts}")) << all;
}

TEST(MarkdownImportTest, BuildingTheImportedSourceWarnsOfNothingTheImportMade) {
  Diagnostics diagnostics;
  const ImportedBook book = ImportMarkdown(
      {{"doc.md", "# Fruit\n\n## Apple\n\nA.\n\n## Avocado\n\nB.\n\n## Apricot\n\nC.\n"}}, {},
      diagnostics);
  const std::string source = WriteImportedSource(book, "");
  const SourceBook parsed =
      ParseSource(SplitSourceText(source, "laid", diagnostics), "laid", diagnostics);
  std::vector<uint8_t> file;
  EXPECT_TRUE(
      BuildProgramFromSource(parsed, "laid", StandInViewer(4000), "viewer", file, diagnostics, {}));
  std::ostringstream messages;
  diagnostics.Print(messages);
  EXPECT_EQ(messages.str(), "");
}

}  // namespace
}  // namespace leafwell

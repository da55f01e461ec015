// The layout engine, by a table of cases: each lays blocks into a width and
// compares the rows as a picture (the emphasis marker shown as *, each link
// as {column:text} behind its row), then checks what every laid row must
// keep: its width, and a blank cell or the row's edge beside every link.
#include "tools/leafbook/layout/layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "book/emphasis_marker.h"

namespace leafwell {
namespace {

std::vector<std::string> Picture(const std::vector<LaidRow>& rows) {
  std::vector<std::string> out;
  for (const LaidRow& row : rows) {
    std::string line;
    for (char c : row.text) line += static_cast<uint8_t>(c) == kEmphasisMarker ? '*' : c;
    for (const LaidLink& link : row.links) {
      line += " {" + std::to_string(link.column) + ":" + link.text + "}";
    }
    out.push_back(line);
  }
  return out;
}

void ExpectKeepsTheRules(const std::vector<LaidRow>& rows, int width) {
  for (const LaidRow& row : rows) {
    EXPECT_LE(static_cast<int>(row.text.size()), width) << row.text;
    for (const LaidLink& link : row.links) {
      ASSERT_GE(link.column, 1);
      const size_t at = static_cast<size_t>(link.column) - 1;
      ASSERT_LE(at + link.text.size(), row.text.size());
      EXPECT_EQ(row.text.substr(at, link.text.size()), link.text);
      const size_t after = at + link.text.size();
      if (at > 0) {
        EXPECT_EQ(row.text[at - 1], ' ') << row.text;
      }
      if (after < row.text.size()) {
        EXPECT_EQ(row.text[after], ' ') << row.text;
      }
    }
  }
}

TextRun Plain(std::string text) { return {std::move(text), false, -1}; }
TextRun Em(std::string text) { return {std::move(text), true, -1}; }
TextRun Link(std::string text, int number = 0) { return {std::move(text), false, number}; }

FlowBlock Paragraph(std::vector<TextRun> runs, std::string first = "", std::string rest = "") {
  FlowBlock block;
  block.runs = std::move(runs);
  block.first_prefix = std::move(first);
  block.prefix = std::move(rest);
  return block;
}

FlowBlock Verbatim(std::vector<std::string> lines, std::string prefix = "") {
  FlowBlock block;
  block.kind = FlowBlock::Kind::kVerbatim;
  for (std::string& line : lines) block.rows.push_back({std::move(line), {}, -1, false});
  block.first_prefix = block.prefix = std::move(prefix);
  return block;
}

struct LayoutCase {
  const char* name;
  int width;
  std::vector<FlowBlock> blocks;
  std::vector<std::string> rows;
  int broken_rows = 0;
};

const std::string kMark(1, kContinuationMark);

const LayoutCase kCases[] = {
    {"WordsWrapAtBlanks",
     12,
     {Paragraph({Plain("one two three four five six")})},
     {"one two", "three four", "five six"}},
    {"BlanksBetweenWordsBecomeOne", 20, {Paragraph({Plain("  a   b  "), Plain(" c")})}, {"a b c"}},
    {"ALinkMovesWholeToTheNextRow",
     14,
     {Paragraph({Plain("see also"), Plain(" "), Link("the next page")})},
     {"see also", "the next page {1:the next page}"}},
    {"ALinkGetsABlankBesideItsText",
     20,
     {Paragraph({Plain("(see "), Link("it"), Plain(").")})},
     {"(see it ). {6:it}"}},
    {"TwoLinksAfterEachOther", 20, {Paragraph({Link("a", 0), Link("b", 1)})}, {"a b {1:a} {3:b}"}},
    {"AMarkerTakesTheBlankBesideASpan",
     20,
     {Paragraph({Plain("a "), Em("key"), Plain(" word")})},
     {"a*key*word"}},
    {"AWordWithASpanInsideIsEmphasisedWhole",
     20,
     {Paragraph({Plain("un"), Em("believ"), Plain("able")})},
     {"*unbelievable*"}},
    {"ASpanTakesThePunctuationBesideIt",
     30,
     {Paragraph(
         {Plain("as "), Em("lldb"), Plain(", "), Em("gdb"), Plain(" ("), Em("mdb"), Plain(").")})},
     {"as*lldb, gdb (mdb).*"}},
    {"MarkersCountWhenWrapping", 10, {Paragraph({Plain("aaaa "), Em("bbbb")})}, {"aaaa*bbbb*"}},
    {"OneCellMoreWraps", 10, {Paragraph({Plain("aaaa "), Em("bbbbb")})}, {"aaaa", "*bbbbb*"}},
    {"ASpanBrokenAcrossRowsClosesAndOpensAgain",
     9,
     {Paragraph({Em("one two three")})},
     {"*one two*", "*three*"}},
    {"EmphasisStopsAtALink",
     30,
     {Paragraph({Em("go "), Link("there"), Em(" now")})},
     {"*go* there *now* {6:there}"}},
    {"AnOverLongWordIsBroken",
     5,
     {Paragraph({Plain("abcdefghijkl mn")})},
     {"abcde", "fghij", "kl mn"}},
    {"AnOverLongLinkBecomesTwoLinks",
     6,
     {Paragraph({Link("abcdefghij")})},
     {"abcdef {1:abcdef}", "ghij {1:ghij}"}},
    {"AHangingIndent",
     12,
     {Paragraph({Plain("item text that wraps")}, "- ", "  ")},
     {"- item text", "  that wraps"}},
    {"NestedListsIndentFurther",
     14,
     {Paragraph({Plain("outer item text")}, "- ", "  "),
      Paragraph({Plain("inner item text")}, "  - ", "    ")},
     {"- outer item", "  text", "", "  - inner item", "    text"}},
    {"AQuoteBarOnEveryRowAndBetweenParagraphs",
     10,
     {Paragraph({Plain("one two three")}, "| ", "| "), Paragraph({Plain("four")}, "| ", "| ")},
     {"| one two", "| three", "|", "| four"}},
    {"CodeIsKeptAsWritten", 14, {Verbatim({"  if (a)   b;", "x"})}, {"  if (a)   b;", "x"}},
    {"CodeWiderThanTheWindowWraps",
     6,
     {Verbatim({"abcdefghijk", "ok"}, "> ")},
     {"> abc" + kMark, "> def" + kMark, "> ghi" + kMark, "> jk", "> ok"},
     1},
    {"ARuleAcrossTheWidth",
     4,
     {FlowBlock{FlowBlock::Kind::kRule, {}, {}, true, "", "", true, -1}},
     {"\xc4\xc4\xc4\xc4"}},
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, LaysOutAsPictured) {
  const LayoutCase& c = GetParam();
  LayoutNotes notes;
  const std::vector<LaidRow> rows = LayBlocks(c.blocks, c.width, notes);
  EXPECT_EQ(Picture(rows), c.rows);
  EXPECT_EQ(notes.broken_rows, c.broken_rows);
  ExpectKeepsTheRules(rows, c.width);
  // Counting, which leaves a paragraph's rows unbuilt, finds as many rows,
  // and stops once past enough.
  EXPECT_EQ(CountRowsUpTo(c.blocks, c.width, SIZE_MAX), rows.size());
  for (size_t enough = 0; enough < rows.size(); ++enough) {
    EXPECT_GT(CountRowsUpTo(c.blocks, c.width, enough), enough);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutTest, AHandPlacedRowWiderThanTheWidthStaysAsWritten) {
  FlowBlock block = Verbatim({"too wide for it"});
  block.break_wide = false;
  LayoutNotes notes;
  EXPECT_EQ(Picture(LayBlocks({block}, 5, notes)), std::vector<std::string>{"too wide for it"});
}

// The marks among a book's text are bytes of its code page: code page 437's
// where the page shows the same there, stand-ins where it has letters.
TEST(LayoutTest, TheMarksOfEachCodePage) {
  const struct {
    unsigned page;
    char continuation;
    std::string separator;
  } cases[] = {
      {437, '\xAF', " \xFA "},                           // » and ·
      {850, '\xAF', " \xFA "}, {852, '\xAF', " \x07 "},  // 852's FAh is the dot above: the bullet
      {857, '\xAF', " \xFA "}, {866, '\x1A', " \xFA "},  // AFh is a Cyrillic letter: the arrow
      {737, '\x1A', " \xFA "},                           // and a Greek one
  };
  for (const auto& c : cases) {
    const ScreenMarks marks = MarksFor(*FindCodePage(c.page));
    EXPECT_EQ(marks.continuation, c.continuation) << c.page;
    EXPECT_EQ(marks.foot_separator, c.separator) << c.page;
    LayoutNotes notes;
    const std::vector<LaidRow> rows =
        LayBlocks({Verbatim({"0123456789"})}, 6, notes, nullptr, marks);
    ASSERT_EQ(rows.size(), 2u) << c.page;
    EXPECT_EQ(rows[0].text, std::string("01234") + c.continuation) << c.page;
  }
}

// Pages: a section of exactly the rows that fit is one page; one row more
// makes two, each numbered in its heading, with links at the foot.
std::vector<LaidRow> Body(int rows) {
  std::vector<LaidRow> body;
  for (int r = 1; r <= rows; ++r) body.push_back({"row " + std::to_string(r), {}, -1, false});
  return body;
}

PagePlan Plan(std::vector<std::string>& targets) {
  PagePlan plan;
  plan.title = "Part";
  plan.heading = "Part";
  plan.width = 40;
  plan.rows = 10;
  plan.contents = "Contents";
  plan.unique_title = [](const std::string& title) { return title; };
  plan.link_to = [&targets](const std::string& title) {
    targets.push_back(title);
    return static_cast<int>(targets.size()) - 1;
  };
  return plan;
}

TEST(PaginateTest, ExactlyTheRowsThatFitMakeOnePage) {
  std::vector<std::string> targets;
  // The heading and the blank row below it take two of the ten rows.
  const std::vector<LaidPage> pages = Paginate(Body(8), Plan(targets));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].title, "Part");
  EXPECT_FALSE(pages[0].continues);
  EXPECT_EQ(pages[0].rows.size(), 10u);
  EXPECT_EQ(Picture({pages[0].rows[0]}), std::vector<std::string>{"*Part*"});
  EXPECT_TRUE(targets.empty());
}

TEST(PaginateTest, OneRowMoreMakesTwoPagesJoinedAtTheirFoot) {
  std::vector<std::string> targets;
  const std::vector<LaidPage> pages = Paginate(Body(9), Plan(targets));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].title, "Part");
  EXPECT_EQ(pages[1].title, "Part (2/2)");
  EXPECT_TRUE(pages[0].continues);
  EXPECT_FALSE(pages[1].continues);
  EXPECT_EQ(pages[1].first_body_row, 6u);
  const std::string contents = std::string(kContentsText);
  const std::string next = std::string(kNextText);
  const std::string previous = std::string(kPreviousText);
  EXPECT_EQ(Picture(pages[0].rows),
            (std::vector<std::string>{"*Part (1/2)*", "", "row 1", "row 2", "row 3", "row 4",
                                      "row 5", "row 6", "",
                                      contents + " \xfa " + next + " {1:" + contents + "} {" +
                                          std::to_string(contents.size() + 4) + ":" + next + "}"}));
  EXPECT_EQ(
      Picture(pages[1].rows),
      (std::vector<std::string>{"*Part (2/2)*", "", "row 7", "row 8", "row 9", "", "", "", "",
                                previous + " \xfa " + contents + " {1:" + previous + "} {" +
                                    std::to_string(previous.size() + 4) + ":" + contents + "}"}));
  for (const LaidPage& page : pages) {
    EXPECT_LE(page.rows.size(), 10u);
    ExpectKeepsTheRules(page.rows, 40);
  }
  // The links lead to the contents and to the other part.
  EXPECT_EQ(targets[pages[0].rows.back().links[1].link], "Part (2/2)");
  EXPECT_EQ(targets[pages[1].rows.back().links[0].link], "Part");
  EXPECT_EQ(targets[pages[1].rows.back().links[1].link], "Contents");
}

TEST(PaginateTest, RowsThatBelongTogetherMoveToTheNextPageTogether) {
  std::vector<std::string> targets;
  std::vector<LaidRow> body = Body(9);
  body[5].with_previous = body[6].with_previous = true;  // rows 5 to 7 are one
  const std::vector<LaidPage> pages = Paginate(body, Plan(targets));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].rows[5].text, "row 4");
  EXPECT_EQ(pages[0].rows[6].text, "");
  EXPECT_EQ(pages[1].first_body_row, 4u);
  EXPECT_EQ(pages[1].rows[2].text, "row 5");
}

TEST(PaginateTest, AHeadingTooLongIsCutShortAndNoRowIsLost) {
  std::vector<std::string> targets;
  PagePlan plan = Plan(targets);
  plan.heading.clear();
  for (int i = 0; i < 100; ++i) plan.heading += "word ";
  const std::vector<LaidPage> pages = Paginate(Body(30), plan);
  size_t shown = 0;
  for (const LaidPage& page : pages) {
    EXPECT_LE(page.rows.size(), 10u);
    EXPECT_NE(page.rows[2].text.find("..."), std::string::npos) << page.rows[2].text;
    EXPECT_EQ(page.rows[3].text, "");
    for (const LaidRow& row : page.rows) shown += row.text.rfind("row ", 0) == 0;
  }
  EXPECT_EQ(shown, 30u);
}

TEST(PaginateTest, ManyPagesKeepEveryPageWithinItsRows) {
  std::vector<std::string> targets;
  PagePlan plan = Plan(targets);
  plan.rows = 8;
  const std::vector<LaidPage> pages = Paginate(Body(200), plan);
  ASSERT_GT(pages.size(), 40u);
  EXPECT_EQ(pages[1].title, "Part (2/" + std::to_string(pages.size()) + ")");
  size_t shown = 0;
  for (const LaidPage& page : pages) {
    EXPECT_LE(page.rows.size(), 8u);
    for (const LaidRow& row : page.rows) shown += row.text.rfind("row ", 0) == 0;
  }
  EXPECT_EQ(shown, 200u);
}

// A paragraph of one run is laid as a paragraph among blocks is, whether
// it fits in a row (made without the layout) or not: at the width, past
// it, with blanks that fold and markers of its own.
TEST(LayoutTest, OneRunLaysOutAsAParagraphOfBlocksDoes) {
  const std::string marker(1, static_cast<char>(kEmphasisMarker));
  const struct {
    std::string text;
    int width;
  } cases[] = {
      {"Title", 10},
      {"Title", 7},
      {"Title", 6},
      {"Title", 5},
      {"A title of words", 16},
      {"A title of words", 18},
      {"A title of words", 17},
      {"A  title", 20},
      {" A title", 20},
      {"A title ", 20},
      {"x", 2},
      {"x", 3},
      {"a" + marker + "b", 20},
      {"", 10},
      {std::string(30, 'w'), 12},
      {"Contents \xfa Next", 40},
  };
  for (const auto& c : cases) {
    for (const bool emphasis : {false, true}) {
      std::vector<FlowBlock> blocks(1);
      blocks[0].runs = {{c.text, emphasis, -1}};
      LayoutNotes notes;
      const std::vector<LaidRow> laid = LayBlocks(blocks, c.width, notes);
      const std::vector<LaidRow> one = LayParagraph({{c.text, emphasis, -1}}, c.width);
      EXPECT_EQ(Picture(one), Picture(laid)) << c.text << " in " << c.width;
      ASSERT_EQ(one.size(), laid.size());
      for (size_t r = 0; r < one.size(); ++r) {
        EXPECT_EQ(one[r].origin, laid[r].origin);
        EXPECT_EQ(one[r].with_previous, laid[r].with_previous);
      }
    }
  }
}

// Runs side by side, as a page's foot is made of links and separators, are
// laid as a paragraph among blocks is, whether they fit in a row (made
// without the layout) or not: at the width and past it, with a link that
// touches the text beside it, blanks that fold, emphasis and markers.
TEST(LayoutTest, RunsLayOutAsAParagraphOfBlocksDoes) {
  const std::string marker(1, static_cast<char>(kEmphasisMarker));
  const std::string dot = " \xfa ";
  const std::vector<std::vector<TextRun>> cases = {
      {{"Contents", false, 0}, {dot, false, -1}, {"\x1e Parent", false, 1}},
      {{"Contents", false, 0}, {dot, false, -1}, {"PgDn Next part", false, -1}},
      {{"Contents", false, 0},
       {dot, false, -1},
       {"\x1e A parent", false, 1},
       {dot, false, -1},
       {"PgDn (2/3)", false, -1}},
      {{"Contents", false, 0}},
      {{"a", false, 0}, {" ", false, -1}, {"b", false, 1}},
      {{"Contents", false, 0}, {"next", false, -1}},
      {{"before", false, -1}, {"Contents", false, 0}},
      {{"Con tents", false, 0}, {dot, false, -1}, {"x", false, -1}},
      {{" Contents", false, 0}, {dot, false, -1}, {"x", false, -1}},
      {{"Contents ", false, 0}, {dot, false, -1}, {"x", false, -1}},
      {{"a", false, -1}, {"  ", false, -1}, {"b", false, 0}},
      {{"a", false, -1}, {"", false, -1}, {"b", false, 0}},
      {{"Contents", true, 0}, {dot, false, -1}, {"x", false, -1}},
      {{"a", false, -1}, {" b", true, -1}},
      {{"a" + marker, false, -1}, {" b", false, 0}},
      {{"x", false, 0}, {" ", false, -1}},
  };
  for (const std::vector<TextRun>& runs : cases) {
    std::string text;
    for (const TextRun& run : runs) text += run.text;
    for (const int width :
         {2, 5, static_cast<int>(text.size()) - 1, static_cast<int>(text.size()),
          static_cast<int>(text.size()) + 1, static_cast<int>(text.size()) + 2, 80}) {
      if (width < 2) continue;
      std::vector<FlowBlock> blocks(1);
      blocks[0].runs = runs;
      LayoutNotes notes;
      const std::vector<LaidRow> laid = LayBlocks(blocks, width, notes);
      const std::vector<LaidRow> made = LayParagraph(runs, width);
      EXPECT_EQ(Picture(made), Picture(laid)) << text << " in " << width;
      ASSERT_EQ(made.size(), laid.size());
      for (size_t r = 0; r < made.size(); ++r) {
        EXPECT_EQ(made[r].origin, laid[r].origin);
        EXPECT_EQ(made[r].with_previous, laid[r].with_previous);
        ASSERT_EQ(made[r].links.size(), laid[r].links.size());
        for (size_t l = 0; l < made[r].links.size(); ++l) {
          EXPECT_EQ(made[r].links[l].link, laid[r].links[l].link) << text << " in " << width;
        }
      }
    }
  }
}

}  // namespace
}  // namespace leafwell

// The search as whole scripted sessions: the prompt over the bottom row, hits
// on later pages, in links, across row breaks and emphasis, letters in
// either case, no hit, the way past the end to page 1, F3, and the screen
// put back after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/picture_assert.h"
#include "host/scripted/scripted_run.h"
#include "tests/viewer/viewer_test_support.h"

namespace leafwell {
namespace {

using test::MakeBook;
using test::MakePage;

constexpr uint8_t kMarker = 0x01;

// Contents with two links; a page of text with a link, emphasis and
// accented letters; a last page. Each page continues on the next.
BookSpec SearchBook() {
  PageSpec contents = MakePage(2, 2, 6, 50);
  contents.lines = {"Contents"};
  contents.links = {{3, 3, 2, "First chapter"}, {4, 3, 3, "Go to page three"}};
  PageSpec text = MakePage(3, 5, 8, 40);
  text.lines = {"Alpha beta gamma",
                "the quick brown",
                "fox jumps over",
                std::string("Gr\x81\xE1"
                            "e aus K\x94"
                            "ln"),
                std::string("very") + char(kMarker) + "important" + char(kMarker) + "point",
                "cat and cat, cat",
                "see:"};
  text.links = {{7, 6, 1, "Contents page"}};
  PageSpec last = MakePage(4, 8, 3, 30);
  last.lines = {"Only here: zebra", "beta again"};
  for (PageSpec* page : {&contents, &text, &last}) page->next_page = true;
  return MakeBook({contents, text, last});
}

// '/', the text typed, Enter.
Script& Find(Script& script, const std::string& text) {
  return script.Type("/").Type(text).Key("Enter");
}

// The characters of the cells whose attributes differ between two screens,
// row by row, rows joined by '|'.
std::string MarkedText(const ScreenPicture& marked, const ScreenPicture& plain) {
  std::string text;
  for (int r = 1; r <= marked.rows(); ++r) {
    std::string row;
    for (int c = 1; c <= marked.columns(); ++c) {
      if (marked.attribute(r, c) != plain.attribute(r, c)) row += char(marked.character(r, c));
    }
    if (row.empty()) continue;
    if (!text.empty()) text += '|';
    text += row;
  }
  return text;
}

// A row's characters as code page 437 bytes.
std::string RowBytes(const ScreenPicture& picture, int row) {
  std::string text;
  for (int c = 1; c <= picture.columns(); ++c) text += char(picture.character(row, c));
  return text;
}

std::string BottomRow(const Snapshot& snapshot) {
  std::string row = RowBytes(snapshot.under_pointer, 25);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

RunResult Session(const Script& script, const BookSpec& book = SearchBook()) {
  RunOptions options;
  options.snapshot_each_event = true;
  Script whole = script;
  whole.Key("Esc");
  RunResult result = RunScript(MakeProgramFile(book), whole, options);
  EXPECT_TRUE(result.ok()) << result.failure;
  EXPECT_EQ(result.end, RunEnd::kExited);
  return result;
}

TEST(SearchTest, FindsWhatTheReaderSees) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // keys before the search
    std::string text;
    int16_t page, link, depth;
    std::string marked;  // the cells marked, rows joined by '|'
    std::string bottom;  // the bottom row's text while they are
  };
  const std::string shaded(80, '\xB0');
  const Case cases[] = {
      {"a hit on a later page enters the history", {}, "zebra", 3, 1, 1, "zebra", ""},
      {"a hit inside a link selects it", {}, "page three", 1, 2, 0, "page three", ""},
      {"a phrase across a row break", {"PgDn"}, "quick brown fox", 2, 1, 1, "quick brown|fox", ""},
      {"across an emphasis span",
       {"PgDn"},
       "very important point",
       2,
       1,
       1,
       "very important point",
       ""},
      {"letters of either case, accented ones too", {}, "k\x99LN", 2, 1, 1, "K\x94ln", ""},
      {"blanks typed twice are one", {}, "alpha  beta", 2, 1, 1, "Alpha beta", ""},
      {"link texts are searched as shown", {}, "see: contents", 2, 1, 1, "see: Contents", ""},
      {"past the end the search goes on from page 1, and says so",
       {"PgDn", "PgDn"},
       "alpha",
       2,
       1,
       3,
       "Alpha",
       "Passed the end, went on from page 1: alpha"},
      {"no hit changes nothing but the bottom row",
       {"Tab"},
       "nowhere",
       1,
       2,
       0,
       "",
       "Not found: nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    for (const std::string& key : c.before) script.Key(key);
    Find(script, c.text);
    const size_t found = script.size() - 1;
    script.Key(0, 0x3C);  // F2: a key that does nothing
    const RunResult result = Session(script);
    ASSERT_GT(result.after_events.size(), found + 1);
    const Snapshot& hit = result.after_events[found];
    const Snapshot& after = result.after_events[found + 1];
    EXPECT_EQ(hit.page, c.page);
    EXPECT_EQ(hit.link, c.link);
    EXPECT_EQ(hit.history_depth, c.depth);
    EXPECT_EQ(
        MarkedText(hit.under_pointer.Crop(1, 1, 24, 80), after.under_pointer.Crop(1, 1, 24, 80)),
        c.marked);
    if (c.bottom.empty()) {
      EXPECT_EQ(RowBytes(hit.under_pointer, 25), shaded);
    } else {
      EXPECT_EQ(BottomRow(hit), c.bottom);
      EXPECT_EQ(hit.under_pointer.attribute(25, 1), 0x70);
    }
    // The next key takes the marks and the message away.
    EXPECT_EQ(RowBytes(after.under_pointer, 25), shaded);
    EXPECT_EQ(after.page, c.page);
  }
}

TEST(SearchTest, PageUpGoesBackFromTheHit) {
  Script script;
  Find(script, "zebra").Key("PgUp");
  const RunResult result = Session(script);
  EXPECT_EQ(result.after_events.back().page, 1);
  EXPECT_EQ(result.after_events.back().history_depth, 0);
}

TEST(SearchTest, ThePromptEditsAndEscPutsTheScreenBack) {
  Script script;
  script.Key("Tab").Type("/").Type("zx").Key("Backspace").Type("e\x82").Key("Esc");
  const RunResult result = Session(script);
  const std::vector<Snapshot>& s = result.after_events;
  ASSERT_EQ(s.size(), 9u);  // the last after the closing Esc
  EXPECT_EQ(BottomRow(s[1]), "Find:");
  EXPECT_EQ(BottomRow(s[4]), "Find: z");
  EXPECT_EQ(BottomRow(s[6]), "Find: ze\x82");
  EXPECT_EQ(s[6].under_pointer.attribute(25, 1), 0x70);
  EXPECT_TRUE(s[6].cursor_visible);
  EXPECT_EQ(s[6].cursor.row, 24);
  EXPECT_EQ(s[6].cursor.column, 9);
  // Esc closes the prompt and the viewer goes on with the screen and the
  // cursor as they were.
  EXPECT_PICTURE_EQ(s[7].under_pointer, s[0].under_pointer);
  EXPECT_EQ(s[7].cursor.row, s[0].cursor.row);
  EXPECT_EQ(s[7].cursor.column, s[0].cursor.column);
  EXPECT_EQ(s[7].cursor_visible, s[0].cursor_visible);
  EXPECT_EQ(s[7].link, 2);
  EXPECT_EQ(s[7].page, 1);
}

TEST(SearchTest, F3StepsThroughTheHitsOfOnePageAndRound) {
  Script script;
  script.Key("PgDn");
  Find(script, "cat");
  script.Key("F3").Key("F3").Key("F3");
  Find(script, "");  // an empty prompt finds the next hit as F3 does
  script.Key(0, 0x3C);
  const RunResult result = Session(script);
  const std::vector<Snapshot>& s = result.after_events;
  const ScreenPicture plain = s[s.size() - 2].under_pointer;
  const auto column_of_hit = [&](size_t event) {
    for (int c = 1; c <= 80; ++c) {
      if (s[event].under_pointer.attribute(9, c) != plain.attribute(9, c)) return c;
    }
    return 0;
  };
  const size_t first = 5;  // PgDn, '/', c, a, t, Enter
  // "cat and cat, cat" on row 6 of the window at top 3, left 5: text from
  // column 7.
  EXPECT_EQ(column_of_hit(first), 7);
  EXPECT_EQ(column_of_hit(first + 1), 15);
  EXPECT_EQ(column_of_hit(first + 2), 20);
  EXPECT_EQ(column_of_hit(first + 3), 7);  // round through the book to the first again
  EXPECT_EQ(BottomRow(s[first + 3]), "Passed the end, went on from page 1: cat");
  EXPECT_EQ(column_of_hit(first + 5), 15);
  for (size_t e = first; e <= first + 5; ++e) EXPECT_EQ(s[e].page, 2) << e;
  EXPECT_EQ(s[first + 5].history_depth, 1);  // hits on the page shown add nothing
}

TEST(SearchTest, F3WithoutASearchOpensThePrompt) {
  Script script;
  script.Key("F3").Key("Esc");
  const RunResult result = Session(script);
  EXPECT_EQ(BottomRow(result.after_events[0]), "Find:");
  EXPECT_EQ(result.after_events[1].page, 1);
}

TEST(SearchTest, TheScreenUnderTheMarksComesBackExactly) {
  Script script;
  script.Key("PgDn").Key("Tab");
  Find(script, "contents page");
  script.Key(0, 0x3C);
  const RunResult result = Session(script);
  const std::vector<Snapshot>& s = result.after_events;
  const Snapshot& before = s[1];
  const Snapshot& found = s[s.size() - 3];
  EXPECT_EQ(found.link, 1);
  EXPECT_NE(found.under_pointer, before.under_pointer);
  EXPECT_PICTURE_EQ(s[s.size() - 2].under_pointer, before.under_pointer);
}

TEST(SearchTest, BlanksOnlyAndHitsInEveryPageOfALongBook) {
  // Forty pages, a word on the last: the search reads them all once.
  std::vector<PageSpec> pages;
  for (int p = 1; p <= 40; ++p) {
    PageSpec page = MakePage(2, 2, 3, 30);
    page.lines = {"page " + std::to_string(p), p == 40 ? "the word xylophone" : "nothing"};
    page.next_page = true;
    pages.push_back(page);
  }
  Script script;
  Find(script, "XYLOPHONE");
  Find(script, " ");
  const RunResult result = Session(script, MakeBook(pages));
  const std::vector<Snapshot>& s = result.after_events;
  EXPECT_EQ(s[10].page, 40);
  // A blank is found on the page shown, after the last hit.
  EXPECT_EQ(s.back().page, 40);
}

}  // namespace
}  // namespace leafwell

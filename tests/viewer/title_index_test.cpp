// The title index (F1) as whole scripted sessions: the titles in their
// sorted order in the first page's window, the index's own pages, titles
// cut to a row, letters, opening a page and the way back, and a title
// order table that a broken book gets wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/scripted_run.h"
#include "tests/viewer/viewer_test_support.h"

namespace leafwell {
namespace {

using test::HeaderOf;
using test::MakePage;
using test::PatchU16;

// Five pages; the first's window (2,2), 3 rows of 30 columns, holds three
// titles a page, so the index has two.
BookSpec IndexBook() {
  BookSpec book;
  book.signature = "index test book";
  const char* titles[] = {"Contents", "zebra stripes", "Apple", "mango",
                          "A title much longer than the index row can hold"};
  for (const char* title : titles) {
    PageSpec page = MakePage(6, 10, 4, 40);
    page.title = title;
    page.lines = {title};
    book.pages.push_back(page);
  }
  book.pages[0].top = 2, book.pages[0].left = 2, book.pages[0].rows = 3, book.pages[0].columns = 30;
  book.pages[0].frame_colour = 0x1B;
  return book;
}

// A row's characters as code page 437 bytes, trailing blanks dropped.
std::string Row(const Snapshot& snapshot, int row, int left, int right) {
  std::string text;
  for (int c = left; c <= right; ++c) text += char(snapshot.under_pointer.character(row, c));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The three title rows of an index page, joined by '|'.
std::string Titles(const Snapshot& snapshot) {
  return Row(snapshot, 3, 5, 31) + "|" + Row(snapshot, 4, 5, 31) + "|" + Row(snapshot, 5, 5, 31);
}

RunResult Session(const std::vector<uint8_t>& file, const std::string& keys) {
  RunOptions options;
  options.snapshot_each_event = true;
  RunResult result = RunScript(file, Script::Parse(keys + " Esc"), options);
  EXPECT_TRUE(result.ok()) << result.failure;
  EXPECT_EQ(result.end, RunEnd::kExited);
  return result;
}

const char kFirstIndexPage[] = "A title much longer than...|Apple|Contents";

TEST(TitleIndexTest, ListsTheTitlesInOrderAndOpensOne) {
  const RunResult result =
      Session(MakeProgramFile(IndexBook()), "F1 PgDn Down Enter PgUp PgUp PgUp");
  const std::vector<Snapshot>& s = result.after_events;
  // F1 on the contents page: the index opens at its title.
  EXPECT_EQ(Titles(s[0]), kFirstIndexPage);
  EXPECT_EQ(s[0].page, -1);
  EXPECT_EQ(s[0].link, 3);
  EXPECT_EQ(s[0].history_depth, 1);
  EXPECT_EQ(Row(s[0], 2, 2, 33),
            "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD Index (1/2) \xCD\xCD\xCD\xCD"
            "\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(s[0].under_pointer.attribute(2, 12), 0x1B);  // in the frame's colour
  EXPECT_EQ(s[0].under_pointer.character(5, 33), 0x19);  // more of the index follows
  EXPECT_EQ(s[0].under_pointer.attribute(3, 5), 0x70);   // the titles are links
  EXPECT_EQ(Titles(s[1]), "mango|zebra stripes|");
  EXPECT_EQ(Row(s[1], 2, 12, 22), "Index (2/2)");
  EXPECT_EQ(s[1].under_pointer.character(5, 33), 0xBA);  // the last index page
  EXPECT_EQ(s[1].page, -2);
  EXPECT_EQ(s[2].link, 2);
  // Enter opens the page and enters the history; Page Up walks back.
  EXPECT_EQ(s[3].page, 2);
  EXPECT_EQ(s[3].history_depth, 3);
  EXPECT_EQ(s[4].page, -2);
  EXPECT_EQ(s[4].link, 2);
  EXPECT_EQ(s[5].page, -1);
  EXPECT_EQ(s[5].link, 3);
  EXPECT_EQ(s[6].page, 1);
  EXPECT_EQ(s[6].history_depth, 0);
}

TEST(TitleIndexTest, LettersHomeAndF1InTheIndex) {
  const RunResult result = Session(MakeProgramFile(IndexBook()), "F1 a a m F1 Home");
  const std::vector<Snapshot>& s = result.after_events;
  EXPECT_EQ(s[1].link, 1);   // A title ...
  EXPECT_EQ(s[2].link, 2);   // Apple
  EXPECT_EQ(s[3].link, 2);   // no title of this index page starts with M
  EXPECT_EQ(s[4].page, -1);  // F1 in the index does nothing
  EXPECT_EQ(s[4].history_depth, 1);
  EXPECT_EQ(s[5].page, 1);
  EXPECT_EQ(s[5].history_depth, 2);
}

TEST(TitleIndexTest, ABrokenTitleOrderIsReplacedByTheViewersOwn) {
  const std::vector<uint8_t> good = MakeProgramFile(IndexBook());
  const uint32_t table = HeaderOf(good).title_order_position;
  // The header's field that holds the table's position.
  const uint32_t table_field =
      DecodeTrailer(&good[good.size() - kTrailerSize]).header_position + 54;
  struct Case {
    const char* name;
    uint32_t at;
    uint16_t value;
  };
  const Case cases[] = {
      {"a page named twice", table, 3},
      {"a page beyond the book", table + 2, 999},
      {"a table beyond the file", table_field + 2, 0xFFFF},
      // More pages than the format allows: the index lists those up to the
      // limit, 3277 of them in 1093 index pages.
      {"a page count beyond the format's limit", table_field - 4, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = good;
    PatchU16(file, c.at, c.value);
    const RunResult result = Session(file, "F1 PgDn Down Enter");
    const std::vector<Snapshot>& s = result.after_events;
    if (c.value == 32767) {
      EXPECT_NE(Row(s[0], 2, 2, 33).find("/1093) "), std::string::npos) << Row(s[0], 2, 2, 33);
      continue;
    }
    EXPECT_EQ(Titles(s[0]), kFirstIndexPage);
    EXPECT_EQ(Titles(s[1]), "mango|zebra stripes|");
    EXPECT_EQ(s[3].page, 2);
  }
}

}  // namespace
}  // namespace leafwell

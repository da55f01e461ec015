// @flow pages built from source: paragraphs laid out anew, indented rows
// kept, a page taller than its window continued on numbered pages joined at
// their foot, and pages without @flow untouched.
#include <gtest/gtest.h>

#include "tests/tools/leafbook/markdown_test_support.h"

namespace leafwell {
namespace {

struct Read {
  Built built;
  RawBook book;
};

Read BuildAndRead(const std::string& source) {
  ScratchFolder folder;
  Read out{BuildText(folder, source), {}};
  if (out.built.ok) out.book = *ReadBook(out.built.file).book;
  return out;
}

TEST(FlowPagesTest, ParagraphsAreLaidOutAndIndentedRowsKept) {
  const Read read = BuildAndRead(
      "= Start\n@flow\n@window 10x24\nSome words that are\nwrapped *anew* to the\nwindow, "
      "with [a link](Start).\n\n  kept    as is\nNext paragraph.\n");
  ASSERT_TRUE(read.built.ok) << read.built.Messages();
  ASSERT_EQ(read.book.pages.size(), 1u);
  EXPECT_EQ(ShownRows(read.book, 0),
            (std::vector<std::string>{"Some words that are",
                                      "wrapped\x01"
                                      "anew\x01to the",
                                      "window, with a link .", "", "  kept    as is",
                                      "Next paragraph.", "", "", "", ""}));
  EXPECT_EQ(LinkTarget(read.book, 0, "a link"), 0);
}

TEST(FlowPagesTest, ATallPageContinuesOnNumberedPagesJoinedAtTheirFoot) {
  std::string source = "= Home\nGo to [the long one](Long).\n\n= Long\n@flow\n@window 6x30\n";
  for (int i = 1; i <= 12; ++i) source += "Line number " + std::to_string(i) + " of text.\n\n";
  const Read read = BuildAndRead(source);
  ASSERT_TRUE(read.built.ok) << read.built.Messages();
  const RawBook& book = read.book;
  ASSERT_GE(book.pages.size(), 4u);
  const std::string count = std::to_string(book.pages.size() - 1);
  EXPECT_EQ(book.pages[1].title, "Long");
  EXPECT_EQ(book.pages[2].title, "Long (2/" + count + ")");
  EXPECT_EQ(LinkTarget(book, 0, "the long one"), 1);
  for (size_t p = 1; p < book.pages.size(); ++p) {
    EXPECT_EQ(book.pages[p].rows(), 6) << p;
    EXPECT_EQ(book.pages[p].record.next_page_flag != 0, p + 1 < book.pages.size()) << p;
    EXPECT_EQ(LinkTarget(book, p, kContentsText), 0) << p;  // page 1 is the contents
    const int previous = p > 1 ? static_cast<int>(p) - 1 : -1;
    const int next = p + 1 < book.pages.size() ? static_cast<int>(p) + 1 : -1;
    EXPECT_EQ(LinkTarget(book, p, kPreviousText), previous) << p;
    EXPECT_EQ(LinkTarget(book, p, kNextText), next) << p;
  }
  // Every line of text is on one of the pages, in order.
  std::string all;
  for (size_t p = 1; p < book.pages.size(); ++p) all += ShownText(book, p);
  size_t at = 0;
  for (int i = 1; i <= 12; ++i) {
    at = all.find("Line number " + std::to_string(i) + " of text.", at);
    ASSERT_NE(at, std::string::npos) << i;
  }
}

TEST(FlowPagesTest, TheDefaultFlowsEveryPageThatDoesNotSayOff) {
  const Read read = BuildAndRead(
      "@flow\n= One\nA paragraph\nof two lines.\n= Two\n@flow off\nRows as\nwritten.\n");
  ASSERT_TRUE(read.built.ok) << read.built.Messages();
  EXPECT_EQ(ShownRows(read.book, 0), std::vector<std::string>{"A paragraph of two lines."});
  EXPECT_EQ(ShownRows(read.book, 1), (std::vector<std::string>{"Rows as", "written."}));
}

TEST(FlowPagesTest, APlacedLinkHasNoPlaceOnAFlowPage) {
  ScratchFolder folder;
  const Built built = BuildText(folder, "= One\n@flow\nText.\n@link 1 1 [x](One)\n");
  EXPECT_FALSE(built.ok);
  EXPECT_NE(built.Messages().find("book.txt:4:11: error: a @flow page lays its rows out anew"),
            std::string::npos)
      << built.Messages();
}

// The fuzzer's inputs: windows too low for a continued page's foot. Each is
// refused with the page and the rows it needs, not a failure of the tool.
TEST(FlowPagesTest, AWindowTooLowForTheFootIsAnErrorAtThePage) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"flow_foot_wraps_in_a_narrow_window.book",
       "book.txt:1:1: error: the page \"T\" goes on over 9 pages, and each needs 3 rows"},
      {"flow_window_of_one_row.book", "book.txt:1:1: error: the page \"T\" goes on over 4 pages"},
      {"flow_by_default_in_one_row.book", "book.txt:3:1: error: the page \"A\""},
      {"flow_foot_three_rows_in_two.book", "book.txt:3:1: error: the page \"T\""},
      {"flow_kept_rows_in_a_placed_window.book", "its window has 2: make the window taller"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    const Built built = BuildText(folder, ReadText(std::string(LEAFWELL_SOURCE_DIR) +
                                                   "/fuzz/regressions/source_parser/" + c.file));
    EXPECT_FALSE(built.ok) << c.file;
    EXPECT_NE(built.Messages().find(c.message), std::string::npos) << c.file << built.Messages();
    EXPECT_EQ(built.Messages().find("rows of text"), std::string::npos) << built.Messages();
  }
}

TEST(FlowPagesTest, PagesWithoutFlowBuildToTheSameBytes) {
  const std::string pages = "= One\nSome text, [on](Two).\n\n= Two\n  Indented *row*.\n";
  ScratchFolder folder;
  const Built plain = BuildText(folder, pages);
  const Built off = BuildText(folder, "@flow off\n" + pages);
  ASSERT_TRUE(plain.ok && off.ok) << plain.Messages() << off.Messages();
  EXPECT_EQ(plain.file, off.file);
}

}  // namespace
}  // namespace leafwell

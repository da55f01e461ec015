#include "book/book_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "book/book_reader.h"
#include "book/records.h"
#include "hand_built_book.h"

namespace leafwell {
namespace {

TEST(WriteBook, WritesTheHandBuiltBookByteForByte) {
  const std::vector<uint8_t> expected = testing::HandBuiltBytes();
  const std::vector<uint8_t> written =
      WriteBook(testing::HandBuiltSpec(), testing::kHandBuiltProgramSize);
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(written[i], expected[i])
        << "at absolute position " << testing::kHandBuiltProgramSize + i;
  }
}

// A larger book: many pages, links that repeat within and across pages.
BookSpec ManyPages() {
  BookSpec book;
  book.signature = "Many pages";
  for (int p = 1; p <= 40; ++p) {
    PageSpec page;
    page.title = (p % 3 ? "Topic " : "topic ") + std::to_string(100 - p);
    page.top = 2, page.left = 3, page.rows = 6, page.columns = 60;
    page.next_page = p < 40;
    page.lines = {"\xC9" + std::string(40, '\xCD') + "\xBB", "",
                  "  Indented  \x01text\x01 with links:", "", "   see          and        ."};
    page.links = {{5, 8, static_cast<uint16_t>(p % 5 + 1), "Next"},
                  {5, 20, static_cast<uint16_t>(p % 2 + 1), p % 4 ? "Back" : "Home"},
                  {3, 40, 1, "Home"}};
    book.pages.push_back(page);
  }
  book.pages[7].links.clear();
  return book;
}

TEST(WriteBook, RegionsAbutInOrderAtAbsolutePositions) {
  constexpr uint32_t kProgramSize = 12345;
  std::vector<uint8_t> file(kProgramSize, 0xCC);
  const std::vector<uint8_t> book = WriteBook(ManyPages(), kProgramSize);
  file.insert(file.end(), book.begin(), book.end());
  const BookReadResult read = ReadBook(file);
  ASSERT_TRUE(read.book) << read.error;
  const RawBook& raw = *read.book;
  EXPECT_TRUE(raw.problems.empty());

  const BookRegions& r = raw.regions;
  EXPECT_EQ(r.header.start, kProgramSize);
  const std::vector<std::pair<const char*, BookRegion>> order = {
      {"header", r.header},           {"page blocks", r.page_blocks}, {"titles", r.titles},
      {"title order", r.title_order}, {"page index", r.page_index},   {"link texts", r.link_texts},
      {"link table", r.link_table},   {"trailer", r.trailer}};
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_EQ(order[i - 1].second.end, order[i].second.start)
        << order[i - 1].first << " and " << order[i].first;
  }
  EXPECT_EQ(r.trailer.end, file.size());
  for (size_t p = 1; p < raw.pages.size(); ++p) {
    EXPECT_EQ(raw.pages[p - 1].block.end, raw.pages[p].block.start) << "page " << p + 1;
    EXPECT_EQ(raw.pages[p - 1].title_region.end, raw.pages[p].title_region.start);
  }
  for (size_t n = 1; n < raw.links.size(); ++n) {
    EXPECT_EQ(raw.links[n - 1].text_region.end, raw.links[n].text_region.start);
  }
}

TEST(WriteBook, OneGlobalLinkPerTargetAndTextNumberedByFirstUse) {
  const BookSpec layout = ManyPages();
  const std::vector<uint8_t> file = WriteBook(layout, 0);
  const BookReadResult read = ReadBook(file);
  ASSERT_TRUE(read.book) << read.error;
  const RawBook& raw = *read.book;

  std::set<std::pair<uint16_t, std::string>> distinct;
  for (const RawLink& link : raw.links) {
    EXPECT_TRUE(distinct.insert({link.record.target_page, link.text}).second)
        << "link to " << link.record.target_page << " \"" << link.text << "\" twice";
  }
  // Walking the pages in order, each new pair takes the next number.
  std::map<std::pair<uint16_t, std::string>, uint16_t> seen;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    std::vector<LinkSpec> links = layout.pages[p].links;
    std::sort(links.begin(), links.end(), [](const LinkSpec& a, const LinkSpec& b) {
      return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    ASSERT_EQ(raw.pages[p].links.size(), links.size());
    for (size_t i = 0; i < links.size(); ++i) {
      const auto key = std::pair(links[i].target_page, links[i].text);
      const uint16_t expected =
          seen.try_emplace(key, static_cast<uint16_t>(seen.size() + 1)).first->second;
      const PageLinkRecord& stored = raw.pages[p].links[i];
      EXPECT_EQ(stored.packed_position, links[i].row * 256 + links[i].column);
      EXPECT_EQ(stored.link_number, expected) << "page " << p + 1 << " link " << i + 1;
    }
  }
  EXPECT_EQ(raw.links.size(), seen.size());
  EXPECT_EQ(raw.header.link_count, seen.size());
}

TEST(WriteBook, TitleOrderIgnoresLetterCaseAndKeepsPageOrderOnTies) {
  BookSpec book;
  for (const char* title : {"beta", "Alpha", "alpha", "ALPHA", "b", "\x80", "Zulu", "gamma"}) {
    PageSpec page;
    page.title = title;
    book.pages.push_back(page);
  }
  const BookReadResult read = ReadBook(WriteBook(book, 0));
  ASSERT_TRUE(read.book) << read.error;
  EXPECT_EQ(read.book->title_order, (std::vector<uint16_t>{1, 2, 3, 4, 0, 7, 6, 5}));
}

TEST(WriteBook, NoPagesStillMakesAReadableBook) {
  const std::vector<uint8_t> file = WriteBook(BookSpec{}, 0);
  EXPECT_EQ(file.size(), kHeaderSize + kTrailerSize);
  const BookReadResult read = ReadBook(file);
  ASSERT_TRUE(read.book) << read.error;
  EXPECT_EQ(read.book->header.page_count, 0);
}

// Characters of 80h and above, no two alike in a row: two coded bytes each.
std::string Escaped(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += i % 2 ? '\xC4' : '\xB3';
  return text;
}

TEST(WriteBook, RefusesWhatTheFormatCannotHold) {
  const auto page_with = [](auto change) {
    BookSpec book;
    book.pages.emplace_back();
    book.pages[0].rows = 3;
    book.pages[0].columns = 78;
    change(book);
    return book;
  };
  const std::vector<std::pair<const char*, BookSpec>> cases = {
      {"coded line over 255 bytes",
       page_with([](BookSpec& b) { b.pages[0].lines = {Escaped(128)}; })},
      {"256 links on a page", page_with([](BookSpec& b) {
         b.pages[0].links.assign(256, LinkSpec{1, 1, 1, "x"});
       })},
      {"more lines than rows", page_with([](BookSpec& b) { b.pages[0].lines.assign(4, "x"); })},
      {"signature of 44 bytes", page_with([](BookSpec& b) { b.signature = std::string(44, 's'); })},
      {"title over 65535 bytes",
       page_with([](BookSpec& b) { b.pages[0].title = std::string(65536, 't'); })},
      {"link text over 65535 bytes", page_with([](BookSpec& b) {
         b.pages[0].links = {{1, 1, 1, std::string(65536, 'l')}};
       })},
  };
  for (const auto& [name, book] : cases) {
    EXPECT_THROW(WriteBook(book, 0), std::invalid_argument) << name;
  }
  // The largest that fit are written.
  EXPECT_NO_THROW(WriteBook(page_with([](BookSpec& b) {
                              b.signature = std::string(43, 's');
                              b.pages[0].lines = {Escaped(127) + "x"};  // 255 bytes
                              b.pages[0].links.assign(255, LinkSpec{1, 1, 1, "x"});
                            }),
                            0));
}

}  // namespace
}  // namespace leafwell

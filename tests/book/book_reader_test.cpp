#include "book/book_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "book/book_writer.h"
#include "book/limits.h"
#include "book/line_expander.h"
#include "book/records.h"
#include "hand_built_book.h"

namespace leafwell {
namespace {

using testing::kHandBuiltProgramSize;

std::vector<uint8_t> WithProgramPart(const std::vector<uint8_t>& book, uint32_t program_size) {
  std::vector<uint8_t> file(program_size, 0x90);
  file.insert(file.end(), book.begin(), book.end());
  return file;
}

RawBook ReadAccepted(const std::vector<uint8_t>& file) {
  BookReadResult read = ReadBook(file);
  EXPECT_TRUE(read.book) << read.error;
  return read.book ? *read.book : RawBook{};
}

std::string Bytes(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ReadBook, ReadsEveryFieldOfTheHandBuiltBook) {
  const RawBook book =
      ReadAccepted(WithProgramPart(testing::HandBuiltBytes(), kHandBuiltProgramSize));
  EXPECT_TRUE(book.problems.empty());
  EXPECT_EQ(book.file_size, 1236u);
  EXPECT_EQ(book.trailer.header_position, 1000u);
  EXPECT_EQ(book.trailer.code_page, 0);
  EXPECT_EQ(std::string(book.trailer.signature, book.trailer.signature + kSignatureSize),
            "Leafwell test book" + std::string(25, ' ') + "\x1A");
  EXPECT_EQ(std::string(book.header.signature, book.header.signature + kSignatureSize),
            std::string(book.trailer.signature, book.trailer.signature + kSignatureSize));
  EXPECT_EQ(book.header.version, 105u);
  EXPECT_EQ(book.header.page_count, 2);
  EXPECT_EQ(book.header.link_count, 2);
  EXPECT_EQ(book.header.emphasis_marker, 0x01);
  EXPECT_EQ(book.title_order, (std::vector<uint16_t>{0, 1}));

  ASSERT_EQ(book.pages.size(), 2u);
  const RawPage& first = book.pages[0];
  EXPECT_EQ(first.index_entry, (BookRegion{1142, 1152}));
  EXPECT_EQ(first.block, (BookRegion{1067, 1110}));
  EXPECT_EQ(first.top(), 3);
  EXPECT_EQ(first.left(), 5);
  EXPECT_EQ(first.rows(), 3);
  EXPECT_EQ(first.columns(), 30);
  EXPECT_EQ(first.record.frame_style, -2);
  EXPECT_EQ(first.record.text_colour, 0x1F);
  EXPECT_EQ(first.record.emphasis_colour, 0x1E);
  EXPECT_EQ(first.record.link_colour, 0x70);
  EXPECT_EQ(first.record.next_page_flag, 1);
  ASSERT_EQ(first.links.size(), 3u);
  EXPECT_EQ(first.links[0].packed_position, 0x0106);
  EXPECT_EQ(first.links[2].packed_position, 0x0312);
  EXPECT_EQ(first.links[2].link_number, 1);
  EXPECT_EQ(first.line_lengths, (std::vector<uint8_t>{3, 0, 13}));
  EXPECT_EQ(first.coded.size(), 16u);
  EXPECT_EQ(first.coded_line(1).size(), 0u);
  EXPECT_EQ(first.lines, (std::vector<std::string>{"A bc", "", "   \x01you\x01 -----\xB3"}));
  EXPECT_EQ(first.title, "about");
  EXPECT_EQ(first.title_region, (BookRegion{1127, 1132}));

  const RawPage& second = book.pages[1];
  EXPECT_TRUE(second.links.empty());
  EXPECT_EQ(second.lines, (std::vector<std::string>{"Bye", ""}));
  EXPECT_EQ(Bytes(second.coded_line(0)), "Bye");
  EXPECT_EQ(second.title, "Basics");

  ASSERT_EQ(book.links.size(), 2u);
  EXPECT_EQ(book.links[0].record.target_page, 2);
  EXPECT_EQ(book.links[0].text, "next");
  EXPECT_EQ(book.links[1].record.target_page, 1);
  EXPECT_EQ(book.links[1].text, "Hi");
  EXPECT_EQ(book.links[1].entry, (BookRegion{1176, 1184}));

  const BookRegions& r = book.regions;
  EXPECT_EQ(r.header, (BookRegion{1000, 1067}));
  EXPECT_EQ(r.page_blocks, (BookRegion{1067, 1127}));
  EXPECT_EQ(r.titles, (BookRegion{1127, 1138}));
  EXPECT_EQ(r.title_order, (BookRegion{1138, 1142}));
  EXPECT_EQ(r.page_index, (BookRegion{1142, 1162}));
  EXPECT_EQ(r.link_texts, (BookRegion{1162, 1168}));
  EXPECT_EQ(r.link_table, (BookRegion{1168, 1184}));
  EXPECT_EQ(r.trailer, (BookRegion{1184, 1236}));
}

TEST(ReadBook, GivesBackWhatTheWriterWasGiven) {
  BookSpec layout;
  layout.signature = "Round trip";
  layout.emphasis_marker = 0x02;
  for (int p = 0; p < 12; ++p) {
    PageSpec page;
    page.title = "Page " + std::string(p, '*');
    page.top = static_cast<uint8_t>(1 + p), page.left = static_cast<uint8_t>(2 + p);
    page.rows = static_cast<uint8_t>(1 + p), page.columns = static_cast<uint8_t>(20 + 4 * p);
    page.frame_style = static_cast<int16_t>(p % 2 ? -(p % 5) : 0xB1);
    page.frame_colour = static_cast<uint8_t>(p), page.text_colour = static_cast<uint8_t>(16 + p);
    page.emphasis_colour = static_cast<uint8_t>(32 + p);
    page.link_colour = static_cast<uint8_t>(48 + p);
    page.next_page = p % 3 == 0;
    for (int r = 0; r < page.rows; r += 2) {
      page.lines.push_back(std::string(r, ' ') + "\x02row\x02 " + std::to_string(r) + " ....");
      page.lines.emplace_back();
    }
    page.lines.resize(page.rows);
    if (p % 4) page.links.push_back({1, 3, static_cast<uint16_t>(p), "Go"});
    layout.pages.push_back(page);
  }
  const RawBook book = ReadAccepted(WithProgramPart(WriteBook(layout, 777), 777));
  EXPECT_TRUE(book.problems.empty());
  EXPECT_EQ(book.header.emphasis_marker, 0x02);
  ASSERT_EQ(book.pages.size(), layout.pages.size());
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const PageSpec& want = layout.pages[p];
    const RawPage& got = book.pages[p];
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.top(), want.top);
    EXPECT_EQ(got.left(), want.left);
    EXPECT_EQ(got.rows(), want.rows);
    EXPECT_EQ(got.columns(), want.columns);
    EXPECT_EQ(got.record.frame_style, want.frame_style);
    EXPECT_EQ(got.record.frame_colour, want.frame_colour);
    EXPECT_EQ(got.record.text_colour, want.text_colour);
    EXPECT_EQ(got.record.emphasis_colour, want.emphasis_colour);
    EXPECT_EQ(got.record.link_colour, want.link_colour);
    EXPECT_EQ(got.record.next_page_flag != 0, want.next_page);
    ASSERT_EQ(got.links.size(), want.links.size());
    for (size_t i = 0; i < got.links.size(); ++i) {
      const RawLink& link = book.links.at(got.links[i].link_number - 1);
      EXPECT_EQ(link.text, want.links[i].text);
      EXPECT_EQ(link.record.target_page, want.links[i].target_page);
    }
    for (size_t r = 0; r < want.lines.size(); ++r) {
      std::string line = want.lines[r];
      if (!want.links.empty() && r == 0) line.replace(2, 2, "  ");
      line.erase(line.find_last_not_of(' ') + 1);
      EXPECT_EQ(got.lines[r], line) << "row " << r + 1;
      EXPECT_EQ(got.line_lengths[r], got.coded_line(r).size());
    }
  }
}

std::vector<uint8_t> HandBuiltFile() {
  return WithProgramPart(testing::HandBuiltBytes(), kHandBuiltProgramSize);
}

TEST(ReadBook, RejectsOnlyAMissingMagicNumber) {
  std::vector<uint8_t> no_trailer = HandBuiltFile();
  no_trailer[no_trailer.size() - kTrailerSize] = 0x00;
  std::vector<uint8_t> no_header = HandBuiltFile();
  no_header[kHandBuiltProgramSize + 48] = 0x00;
  std::vector<uint8_t> header_past_end = HandBuiltFile();
  WriteU32(header_past_end.data() + header_past_end.size() - kTrailerSize + 2, 0xFFFFFFF0);
  const std::vector<uint8_t> short_file(51, 0xFB);

  for (const auto& [name, file] : std::vector<std::pair<const char*, std::vector<uint8_t>>>{
           {"no trailer magic", no_trailer},
           {"no header magic", no_header},
           {"header past the end", header_past_end},
           {"shorter than a trailer", short_file},
           {"empty", {}}}) {
    const BookReadResult read = ReadBook(file);
    EXPECT_FALSE(read.book) << name;
    EXPECT_FALSE(read.error.empty()) << name;
  }
}

TEST(ReadBook, PositionsPastTheEndReadAsZeroAndAreRecorded) {
  std::vector<uint8_t> file = HandBuiltFile();
  // Page 2's block and title, and the link table, far beyond the end.
  uint8_t* entry = file.data() + 1152;
  WriteU32(entry, 0xFFFFFFF0);
  WriteU32(entry + 4, 5000);
  WriteU32(file.data() + kHandBuiltProgramSize + 62, 0x7FFFFFFF);
  const RawBook book = ReadAccepted(file);

  ASSERT_EQ(book.pages.size(), 2u);
  const RawPage& second = book.pages[1];
  EXPECT_EQ(second.record.window_size, 0);
  EXPECT_TRUE(second.lines.empty());
  EXPECT_EQ(second.title, std::string(6, '\0'));
  ASSERT_EQ(book.links.size(), 2u);
  EXPECT_EQ(book.links[1].record.target_page, 0);
  EXPECT_EQ(book.links[1].text, "");

  std::vector<uint64_t> offsets;
  for (const BookProblem& problem : book.problems) offsets.push_back(problem.offset);
  EXPECT_EQ(offsets, (std::vector<uint64_t>{0xFFFFFFF0, 5000, 0x7FFFFFFF, 0x7FFFFFFF + 8u}));
  EXPECT_NE(book.problems[0].message.find("page 2 record"), std::string::npos)
      << book.problems[0].message;
}

TEST(ReadBook, ARecordCutByTheEndKeepsItsFirstBytes) {
  // The header lies in the last 67 bytes of the file, overlapping the
  // trailer; the link table starts 3 bytes before the end.
  std::vector<uint8_t> file = HandBuiltFile();
  WriteU32(file.data() + kHandBuiltProgramSize + 62, static_cast<uint32_t>(file.size() - 3));
  const RawBook book = ReadAccepted(file);
  ASSERT_EQ(book.links.size(), 2u);
  // Its first 3 bytes are the end of the signature: two blanks and 1Ah.
  EXPECT_EQ(book.links[0].record.target_page, 0x2020);
  EXPECT_EQ(book.links[0].record.text_position, 0x1Au);
  ASSERT_FALSE(book.problems.empty());
  EXPECT_EQ(book.problems[0].offset, file.size() - 3);
}

TEST(ReadBook, SurvivesEveryTruncationAndRandomDamage) {
  const std::vector<uint8_t> file = HandBuiltFile();
  const std::vector<uint8_t> trailer(file.end() - kTrailerSize, file.end());
  for (size_t cut = 0; cut < file.size(); ++cut) {
    std::vector<uint8_t> damaged(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    damaged.insert(damaged.end(), trailer.begin(), trailer.end());
    const BookReadResult read = ReadBook(damaged);
    if (cut < kHandBuiltProgramSize + kHeaderSize) continue;
    ASSERT_TRUE(read.book) << "cut at " << cut;
    // The link table, read last, ends at 1184.
    if (damaged.size() < 1184) {
      EXPECT_FALSE(read.book->problems.empty()) << "cut at " << cut;
    }
  }
  std::mt19937 random(7);
  for (int n = 0; n < 200; ++n) {
    std::vector<uint8_t> damaged = file;
    for (int k = 0; k < 4; ++k) {
      // Damage inside the book, never the two magic numbers.
      const size_t at = kHandBuiltProgramSize + 50 + random() % (file.size() - 1052 - 52);
      damaged[at] = static_cast<uint8_t>(random());
    }
    const BookReadResult read = ReadBook(damaged);
    ASSERT_TRUE(read.book);
    EXPECT_LE(read.book->problems.size(), kBookProblemLimit);
  }
}

// The reader's bound agrees with the format's limits: the most pages, each
// with a long title (66 MB of book), are all read.
TEST(ReadBook, TakesABookOfTheMostPagesWithLongTitles) {
  BookSpec book;
  for (int p = 1; p <= kMaxPages; ++p) {
    PageSpec page;
    page.title = std::string(20306 - 5, 'T') + std::to_string(10000 + p);
    page.rows = kMaxRows;
    page.columns = kMaxColumns;
    page.lines.assign(kMaxRows, std::string(kMaxColumns - 1, 'x'));
    book.pages.push_back(std::move(page));
  }
  const std::vector<uint8_t> file = StandInProgramWithBook(book, 16);
  ASSERT_GT(file.size(), 66'000'000u);
  const RawBook raw = ReadAccepted(file);
  EXPECT_EQ(raw.pages.size(), static_cast<size_t>(kMaxPages));
  EXPECT_TRUE(raw.problems.empty()) << raw.problems[0].message;
}

TEST(ReadBook, StopsBeforeAHugeBrokenBookTakesAllMemory) {
  // 32767 pages that all point at one block of 255 rows, each row 255 bytes
  // that expand to the full buffer.
  std::vector<uint8_t> book(kHeaderSize);
  const uint32_t block = static_cast<uint32_t>(book.size());
  PageRecord record{};
  record.window_size = 255 * 256 + 78;
  book.resize(book.size() + kPageRecordSize);
  EncodePageRecord(record, book.data() + block);
  book.insert(book.end(), 255, 255);
  for (int r = 0; r < 255; ++r) {
    for (int i = 0; i < 85; ++i) book.insert(book.end(), {0xFD, 0xFF, 0x41});
  }
  BookHeader header{};
  header.magic = kHeaderMagic;
  header.page_count = 32767;
  header.link_count = 65535;
  header.page_index_position = static_cast<uint32_t>(book.size());
  header.link_table_position = 0;
  for (int p = 0; p < 32767; ++p) {
    book.resize(book.size() + kPageIndexEntrySize);
    EncodePageIndexEntry({block, 0, 0xFFFF}, book.data() + book.size() - kPageIndexEntrySize);
  }
  EncodeHeader(header, book.data());
  BookTrailer trailer{};
  trailer.magic = kTrailerMagic;
  book.resize(book.size() + kTrailerSize);
  EncodeTrailer(trailer, book.data() + book.size() - kTrailerSize);

  // It keeps no more than a book of its size could need: its pages of 255
  // expanded rows are far more than that.
  const RawBook raw = ReadAccepted(book);
  EXPECT_LT(raw.pages.size() * 255 * kExpansionBufferSize, RawBookByteLimit(book.size()));
  EXPECT_LT(raw.pages.size(), 32767u);
  EXPECT_TRUE(raw.links.empty());
  ASSERT_FALSE(raw.problems.empty());
  EXPECT_NE(raw.problems.back().message.find("stopped reading"), std::string::npos);
  EXPECT_EQ(raw.pages[0].lines[254], std::string(kExpansionBufferSize, 'A'));
}

}  // namespace
}  // namespace leafwell

// check finds what is wrong with a broken book, and no broken book makes
// check, dump, unpack or attach read outside the file.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "book/book_reader.h"
#include "book/records.h"
#include "leafbook_test_support.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/program/dump.h"
#include "tools/leafbook/program/relocate.h"
#include "tools/leafbook/program/unpack.h"

namespace leafwell {
namespace {

constexpr char kSource[] =
    "= One\n@window 2 2 4x30\n[next](Two) and [three](Three)\n= Two\n@next\n*two*\n"
    "= Three\n[one](One)\n";

std::vector<uint8_t> GoodBook() {
  ScratchFolder folder;
  Built built = BuildText(folder, kSource, StandInViewer(600));
  EXPECT_TRUE(built.ok) << built.Messages();
  return built.file;
}

std::string Checked(const std::vector<uint8_t>& file, bool& errors) {
  const BookReadResult read = ReadBook(file);
  if (!read.book) {
    errors = true;
    return "rejected: " + read.error;
  }
  Diagnostics diagnostics;
  CheckBook(*read.book, "book", diagnostics);
  errors = diagnostics.has_errors();
  std::ostringstream out;
  diagnostics.Print(out);
  return out.str();
}

// What the check says, each message on a line; of kAll's only the errors.
std::string ErrorsSaid(const std::vector<uint8_t>& file, CheckScope scope) {
  const BookReadResult read = ReadBook(file);
  if (!read.book) return "rejected: " + read.error;
  Diagnostics diagnostics;
  CheckBook(*read.book, "book", diagnostics, scope);
  std::string said;
  for (const Diagnostic& d : diagnostics.list()) {
    if (scope == CheckScope::kErrors || d.severity == Severity::kError) said += d.message + "\n";
  }
  return said;
}

struct Breakage {
  const char* name;
  std::function<void(std::vector<uint8_t>&, const RawBook&)> apply;
  const char* expected;
};

uint8_t* PageRecordOf(std::vector<uint8_t>& file, const RawBook& book, size_t page) {
  return file.data() + book.pages[page].block.start;
}

std::vector<Breakage> Breakages() {
  return {
      {"TruncatedKeepingTheTrailer",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         std::vector<uint8_t> trailer(f.end() - kTrailerSize, f.end());
         f.resize(b.pages[1].block.start);
         f.insert(f.end(), trailer.begin(), trailer.end());
       },
       "reach past the end of the file"},
      {"TruncatedTrailer", [](std::vector<uint8_t>& f, const RawBook&) { f.pop_back(); },
       "rejected: no trailer magic"},
      {"BlockPastTheEnd",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         WriteU32(f.data() + b.pages[2].index_entry.start, static_cast<uint32_t>(f.size() + 9));
       },
       "page 3 record"},
      {"LinkNumberZero",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         WriteU16(PageRecordOf(f, b, 0) + kPageRecordSize + 2, 0);
       },
       "page 1 \"One\", link 1: link number 0 leaves the link empty"},
      {"LinkNumberBeyondTable",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         WriteU16(PageRecordOf(f, b, 0) + kPageRecordSize + 2, 9);
       },
       "link number 9; the link table has 3 entries"},
      {"TargetZero",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         WriteU16(f.data() + b.links[0].entry.start, 0);
       },
       "the link leads to page 0; the book has pages 1 to 3"},
      {"WindowOffScreen",
       [](std::vector<uint8_t>& f, const RawBook& b) { PageRecordOf(f, b, 0)[1] = 23; },
       "page 1 \"One\": the window's frame (rows 23 to 28"},
      {"ShadowOffScreen",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         PageRecordOf(f, b, 0)[1] = 20;
         WriteU16(PageRecordOf(f, b, 0) + 4, static_cast<uint16_t>(-2));
       },
       "the window's shadow (down to row 26"},
      {"TooManyRows",
       [](std::vector<uint8_t>& f, const RawBook& b) { PageRecordOf(f, b, 1)[3] = 24; },
       "page 2 \"Two\": the window has 24 rows"},
      {"LinkOutsideItsRow",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         WriteU16(PageRecordOf(f, b, 0) + kPageRecordSize, 1 * 256 + 27);
       },
       "page 1 \"One\", link 1: the link covers positions 27 to 30"},
      {"LinksOutOfOrder",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         WriteU16(PageRecordOf(f, b, 0) + kPageRecordSize, 1 * 256 + 20);
       },
       "link 2: the link records are not in ascending order"},
      {"RegionsApart",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         const uint32_t at = static_cast<uint32_t>(b.regions.header.start + 54);
         WriteU32(f.data() + at, ReadU32(f.data() + at) + 2);
       },
       "the title order table begin at byte"},
      {"MarkerInLinkText",
       [](std::vector<uint8_t>& f, const RawBook& b) { f[b.links[0].text_region.start] = 0x01; },
       "link 1: the link text holds the emphasis marker"},
      {"NoPages",
       [](std::vector<uint8_t>& f, const RawBook& b) {
         WriteU16(f.data() + b.regions.header.start + 50, 0);
       },
       "the book has 0 pages; a book has 1 to 3277"},
  };
}

class CheckFinds : public testing::TestWithParam<Breakage> {};

TEST_P(CheckFinds, TheBreakage) {
  std::vector<uint8_t> file = GoodBook();
  const BookReadResult read = ReadBook(file);
  ASSERT_TRUE(read.book);
  GetParam().apply(file, *read.book);
  bool errors = false;
  const std::string messages = Checked(file, errors);
  EXPECT_TRUE(errors) << messages;
  EXPECT_NE(messages.find(GetParam().expected), std::string::npos) << messages;
  // The check a build makes of the book it wrote finds the same errors and
  // says nothing else.
  EXPECT_EQ(ErrorsSaid(file, CheckScope::kErrors), ErrorsSaid(file, CheckScope::kAll));
}

INSTANTIATE_TEST_SUITE_P(Table, CheckFinds, testing::ValuesIn(Breakages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckPasses, ABuiltBook) {
  bool errors = true;
  const std::string messages = Checked(GoodBook(), errors);
  EXPECT_FALSE(errors) << messages;
  EXPECT_EQ(messages, "");
}

// The trailer's word names the code page: check warns of one leafwell does
// not know (or 437 written as 437), dump says it, unpack declares it.
TEST(CodePageWord, CheckDumpAndUnpackSayIt) {
  const struct {
    uint16_t word;
    const char* warning;  // "" for none
    const char* dumped;
    const char* declared;  // in the unpacked source, "" for nothing
  } cases[] = {
      {0, "", "code page: 437 (United States)\n", ""},
      {866, "", "code page: 866 (Cyrillic)\n", "@book codepage 866\n"},
      {737, "", "code page: 737 (Greek)\n", "@book codepage 737\n"},
      {437, "names code page 437 as 437; books write it as 0", "code page: 437 (United States)\n",
       "@book codepage 437\n"},
      {1251, "names code page 1251, which leafwell does not know",
       "code page: 1251, which leafbook does not know", ""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file = GoodBook();
    WriteU16(file.data() + file.size() - kTrailerSize + 6, c.word);
    bool errors = true;
    const std::string messages = Checked(file, errors);
    EXPECT_FALSE(errors) << messages;
    if (*c.warning == '\0') {
      EXPECT_EQ(messages, "") << c.word;
    } else {
      EXPECT_NE(messages.find(c.warning), std::string::npos) << c.word << ": " << messages;
    }
    const BookReadResult read = ReadBook(file);
    ASSERT_TRUE(read.book);
    std::ostringstream dumped;
    DumpText(*read.book, dumped);
    EXPECT_NE(dumped.str().find(c.dumped), std::string::npos) << c.word << ": " << dumped.str();
    std::ostringstream json;
    DumpJson(*read.book, json);
    EXPECT_NE(json.str().find("\"code_page\": " + std::to_string(c.word ? c.word : 437)),
              std::string::npos)
        << json.str();
    const UnpackResult unpacked = UnpackBook(*read.book, std::nullopt);
    if (*c.declared == '\0') {
      EXPECT_EQ(unpacked.source.find("@book codepage"), std::string::npos) << unpacked.source;
    } else {
      EXPECT_NE(unpacked.source.find(c.declared), std::string::npos) << unpacked.source;
    }
    EXPECT_EQ(unpacked.warnings.empty(), c.word != 1251) << c.word;
  }
}

TEST(CodePageWord, CheckSaysWhichFramesShowLettersInTheBooksPage) {
  std::vector<uint8_t> file = GoodBook();
  const BookReadResult read = ReadBook(file);
  ASSERT_TRUE(read.book);
  WriteU16(PageRecordOf(file, *read.book, 1) + 4, 3);  // page 2: double-horizontal
  bool errors = true;
  EXPECT_EQ(Checked(file, errors), "");  // lines in code page 437
  WriteU16(file.data() + file.size() - kTrailerSize + 6, 852);
  const std::string messages = Checked(file, errors);
  EXPECT_NE(messages.find("page 2 \"Two\": the frame style double-horizontal draws"),
            std::string::npos)
      << messages;
  EXPECT_FALSE(errors) << messages;
}

// Random damage to a good book: every tool that reads books must end
// cleanly (the sanitizers catch a read outside the file).
TEST(BrokenBooks, NeverCrashTheReaders) {
  const std::vector<uint8_t> good = GoodBook();
  std::mt19937 random(1234);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> file = good;
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < changes; ++k) {
      // Mostly the book's own bytes, where the records are.
      const size_t book_start = 600;
      const size_t at = book_start + random() % (file.size() - book_start);
      file[at] = static_cast<uint8_t>(random());
    }
    if (round % 10 == 0) file.resize(600 + random() % (file.size() - 600));
    const BookReadResult read = ReadBook(file);
    if (!read.book) continue;
    Diagnostics diagnostics(kDiagnosticLimit);
    CheckBook(*read.book, "book", diagnostics);
    // A damaged count can declare thousands of pages that the reader fills
    // with zeros; the fuzzer takes those through the other commands, here
    // they would only make the test slow.
    size_t content = 0;
    for (const RawPage& page : read.book->pages) {
      for (const std::string& line : page.lines) content += line.size();
    }
    if (content > (size_t{256} << 10)) continue;
    std::ostringstream dumped;
    DumpText(*read.book, dumped);
    DumpJson(*read.book, dumped);
    UnpackBook(*read.book, std::nullopt);
    std::vector<uint8_t> moved;
    std::string error;
    RelocateBook(file, StandInViewer(300), moved, error);
  }
}

// A few damaged bytes can declare thousands of breaches: check counts them
// all, keeps the first kDiagnosticLimit and says how many more there are.
TEST(CheckMessages, AreCountedExactlyAndKeptUpToTheLimit) {
  Diagnostics diagnostics(kDiagnosticLimit);
  const size_t errors = kDiagnosticLimit + 250, warnings = 40;
  for (size_t i = 0; i < errors; ++i)
    diagnostics.Error({"book", 0, 0}, "error " + std::to_string(i));
  for (size_t i = 0; i < warnings; ++i)
    diagnostics.Warning({"book", 0, 0}, "warning " + std::to_string(i));
  EXPECT_EQ(diagnostics.errors(), errors);
  EXPECT_EQ(diagnostics.warnings(), warnings);
  EXPECT_EQ(diagnostics.list().size(), kDiagnosticLimit);
  EXPECT_EQ(diagnostics.unlisted(), errors + warnings - kDiagnosticLimit);
  std::ostringstream out;
  diagnostics.Print(out);
  EXPECT_NE(out.str().find("book: error: error 0\n"), std::string::npos);
  EXPECT_NE(out.str().find("... and 290 more message(s) not shown\n"), std::string::npos);
}

}  // namespace
}  // namespace leafwell

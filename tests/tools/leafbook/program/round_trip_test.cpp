// build, then unpack, then build again gives the same bytes: for the
// handbook and for books that use every feature of the source format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "book/book_reader.h"
#include "codepage/text.h"
#include "leafbook_test_support.h"
#include "tools/leafbook/program/unpack.h"

namespace leafwell {
namespace {

// The program file made from the unpacked source of file.
std::vector<uint8_t> Rebuilt(const ScratchFolder& folder, const std::vector<uint8_t>& file,
                             const std::vector<uint8_t>& viewer, std::string* source = nullptr) {
  const BookReadResult read = ReadBook(file);
  EXPECT_TRUE(read.book) << read.error;
  if (!read.book) return {};
  const std::span<const uint8_t> program(file.data(), read.book->trailer.header_position);
  const UnpackResult unpacked = UnpackBook(*read.book, NameRecordAgainst(program, viewer));
  EXPECT_TRUE(unpacked.warnings.empty()) << unpacked.warnings.front();
  if (source) *source = unpacked.source;
  const Built again = BuildFile(folder.Write("unpacked.txt", unpacked.source), viewer);
  EXPECT_TRUE(again.ok) << again.Messages() << "\n" << unpacked.source;
  return again.file;
}

struct FeatureBook {
  const char* name;
  std::string source;
};

std::vector<FeatureBook> FeatureBooks() {
  return {
      {"Minimal", "= Only\nOne page, no links.\n"},
      {"FramesAndShadows",
       "@frame double shadow\n"
       "= A\n[b](B) [c](C) [d](D) [e](E) [f](F)\n"
       "= B\n@frame single no-shadow\nsingle\n"
       "= C\n@frame double-horizontal\nmixed\n"
       "= D\n@frame double-vertical shadow\nmixed\n"
       "= E\n@frame char \xE2\x96\x91\nshade\n"
       "= F\n@frame code 0 no-shadow\nnul frame\n"},
      {"ColoursAndPlaces",
       "@colours frame=0x4F text=yellow on blue emphasis=light-red on dark-grey link=7\n"
       "= A\n@window 2 3 5x30\n@next\nnext\n"
       "= B\n@window 10 40 3x20\n@colours text=black on white link=black on black\n@next off\n"
       "[back](A)\n"},
      {"EmphasisAndEscapes",
       "@book signature   Leading blanks \\\\ and more\n@book name HELP.EXE\n@book mouse off\n"
       "= #Hash title\n"
       "\\# not a comment, \\@ not a directive\n"
       "\\= not a page, a \\* star, a \\[bracket\\] and \\\\\n"
       "*emphasis* inside*a*line and *unclosed to the end\n"
       "nul \\x00 and no-break \\xFF and \xE2\x99\xA5 \xE2\x95\x94\xE2\x95\x90\n"
       "   leading blanks, trailing ones   \n\n\n"
       "[to myself](\\#Hash title) [by number](#1)\n"},
      {"PlacedAndOverlappingLinks",
       "= A\n@window 1 1 6x40\n@link 2 3 [placed](B)\n@link 2 5 [overlap](B)\n"
       "text row one\n\n[inline \\] text](B)   [ blanks ](B)\n"
       "= B\n@window centre 4x20\nblank rows follow\n"
       "@link 4 1 [last row](A)\n"},
      {"Includes", "= A\n[b](B)\n@include part.txt\n"},
  };
}

class RoundTrip : public testing::TestWithParam<FeatureBook> {};

TEST_P(RoundTrip, BuildOfUnpackGivesTheSameBytes) {
  ScratchFolder folder;
  folder.Write("part.txt", "= B\n@next\nincluded [a](A)\n");
  const std::vector<uint8_t> viewer = StandInViewer(3000);
  const Built built = BuildText(folder, GetParam().source, viewer);
  ASSERT_TRUE(built.ok) << built.Messages();
  std::string source;
  const std::vector<uint8_t> again = Rebuilt(folder, built.file, viewer, &source);
  EXPECT_TRUE(again == built.file) << source;
}

INSTANTIATE_TEST_SUITE_P(Features, RoundTrip, testing::ValuesIn(FeatureBooks()),
                         [](const auto& info) { return std::string(info.param.name); });

// A book in the code page whose rows hold every byte of its upper half,
// written as the page's characters (as \xHH only where a byte has none),
// with a title and a signature in its letters.
std::string EveryLetterBook(const CodePage& page) {
  std::string source = "@book signature ";
  for (uint8_t b = 0xA0; b < 0xA8; ++b) AppendUtf8(source, CodePageToUnicode(page, b));
  source += "\n= ";
  for (uint8_t b = 0x80; b < 0x88; ++b) AppendUtf8(source, CodePageToUnicode(page, b));
  source += "\n@book codepage " + std::to_string(page.number) + "\n";
  for (int b = 0x80; b < 0x100; ++b) {
    const char32_t c = CodePageToUnicode(page, static_cast<uint8_t>(b));
    if (c == 0xFFFD || c == 0x00A0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      source += escape;
    } else {
      AppendUtf8(source, c);
    }
    if (b % 32 == 31) source += '\n';
  }
  return source;
}

class CodePageRoundTrip : public testing::TestWithParam<size_t> {};

TEST_P(CodePageRoundTrip, EveryByteIsStoredAndComesBackThroughUnpack) {
  const CodePage& page = CodePageAt(GetParam());
  ScratchFolder folder;
  const std::vector<uint8_t> viewer = StandInViewer(3000);
  const Built built = BuildText(folder, EveryLetterBook(page), viewer);
  ASSERT_TRUE(built.ok) << built.Messages();
  const BookReadResult read = ReadBook(built.file);
  ASSERT_TRUE(read.book) << read.error;
  // 437 keeps the word 0 that books have always held.
  EXPECT_EQ(read.book->trailer.code_page, page.number == 437 ? 0 : page.number);
  ASSERT_EQ(read.book->pages.size(), 1u);
  std::string upper;
  for (int b = 0x80; b < 0x100; ++b) upper += static_cast<char>(b);
  std::string rows;
  for (const std::string& line : read.book->pages[0].lines) rows += line;
  EXPECT_EQ(rows, upper);
  EXPECT_EQ(read.book->pages[0].title, upper.substr(0, 8));

  std::string source;
  EXPECT_TRUE(Rebuilt(folder, built.file, viewer, &source) == built.file) << source;
  EXPECT_EQ(source.find("@book codepage") != std::string::npos, page.number != 437) << source;
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageRoundTrip, testing::Range<size_t>(0, kCodePageCount),
                         [](const auto& info) {
                           return "CodePage" + std::to_string(CodePageAt(info.param).number);
                         });

// A program whose fallback name was damaged (a NUL in it) unpacks, with a
// warning, to a source that builds: the name up to the NUL.
TEST(UnpackedName, ANulInTheFallbackNameIsCutThere) {
  ScratchFolder folder;
  const std::vector<uint8_t> viewer = StandInViewer(3000);
  Built built = BuildText(folder, "@book name HELPME.EXE\n= Only\ntext\n", viewer);
  ASSERT_TRUE(built.ok) << built.Messages();
  const std::string name = "HELPME.EXE";
  const auto at = std::search(built.file.begin(), built.file.end(), name.begin(), name.end());
  ASSERT_NE(at, built.file.end());
  at[4] = 0;  // HELP\0E.EXE
  const BookReadResult read = ReadBook(built.file);
  ASSERT_TRUE(read.book) << read.error;
  const std::span<const uint8_t> program(built.file.data(), read.book->trailer.header_position);
  const UnpackResult unpacked = UnpackBook(*read.book, NameRecordAgainst(program, viewer));
  ASSERT_EQ(unpacked.warnings.size(), 1u);
  EXPECT_NE(unpacked.warnings[0].find("fallback name holds a blank or a NUL"), std::string::npos);
  EXPECT_NE(unpacked.source.find("@book name HELP\n"), std::string::npos) << unpacked.source;
  const Built again = BuildFile(folder.Write("unpacked.txt", unpacked.source), viewer);
  EXPECT_TRUE(again.ok) << again.Messages();
}

struct WindowCase {
  const char* name;
  std::string page;    // the source of page A (page B follows)
  std::string window;  // the @window line unpack writes, "" for none
};

const WindowCase kWindows[] = {
    {"FitAndCentred", "= A\nsome text\n[on](B)\n", ""},
    {"FitAndCentredWithShadow", "= A\n@frame shadow\nsome text\n[on](B)\n", ""},
    {"FitPlaced", "= A\n@window 2 3\nsome text\n[on](B)\n", "@window 2 3 fit"},
    {"SizedAndCentred", "= A\n@window 5x30\nsome text\n[on](B)\n", "@window centre 5x30"},
    {"SizedLikeFitButPlaced", "= A\n@window 4 4 2x11\nsome text\n[on](B)\n", "@window 4 4 fit"},
    {"FitToAPlacedLink", "= A\nsome text\n@link 4 2 [a longer link](B)\n", ""},
    {"WiderThanFit", "= A\n@window centre 2x12\nsome text\n[on](B)\n", "@window centre 2x12"},
};

class UnpackedWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(UnpackedWindow, IsWrittenAsFitAndCentreWhereBuildWouldPlaceItSo) {
  ScratchFolder folder;
  const std::vector<uint8_t> viewer = StandInViewer(3000);
  const Built built = BuildText(folder, GetParam().page + "= B\n[back](A)\n", viewer);
  ASSERT_TRUE(built.ok) << built.Messages();
  std::string source;
  EXPECT_TRUE(Rebuilt(folder, built.file, viewer, &source) == built.file) << source;
  const size_t a = source.find("\n= A\n"), b = source.find("\n= B\n");
  ASSERT_LT(a, b) << source;
  const std::string page = source.substr(a, b - a);
  const size_t window = page.find("@window");
  EXPECT_EQ(
      window == std::string::npos ? "" : page.substr(window, page.find('\n', window) - window),
      GetParam().window)
      << page;
}

INSTANTIATE_TEST_SUITE_P(Table, UnpackedWindow, testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnpackedWindowGrows, ARowAddedToAnUnpackedFitPageWidensItsWindow) {
  ScratchFolder folder;
  const std::vector<uint8_t> viewer = StandInViewer(3000);
  const Built built = BuildText(folder, "= A\nshort\n", viewer);
  ASSERT_TRUE(built.ok) << built.Messages();
  const BookReadResult read = ReadBook(built.file);
  ASSERT_TRUE(read.book) << read.error;
  const std::string source = UnpackBook(*read.book, std::nullopt).source;
  const Built grown = BuildText(folder, source + "a much longer row than before\n", viewer);
  ASSERT_TRUE(grown.ok) << grown.Messages() << source;
  const BookReadResult again = ReadBook(grown.file);
  ASSERT_TRUE(again.book) << again.error;
  EXPECT_EQ(again.book->pages[0].rows(), 2);
  EXPECT_EQ(again.book->pages[0].columns(), 31);
}

TEST(RoundTripHandbook, BuildOfUnpackGivesTheSameBytes) {
  ScratchFolder folder;
  const std::vector<uint8_t> viewer = StandInViewer(5000, 0x11);
  const Built built = BuildFile(LEAFBOOK_HANDBOOK_SOURCE, viewer);
  ASSERT_TRUE(built.ok) << built.Messages();
  EXPECT_EQ(built.diagnostics.warnings(), 0u) << built.Messages();
  EXPECT_TRUE(Rebuilt(folder, built.file, viewer) == built.file);
}

TEST(RoundTripLimits, ABookAtTheFormatsLimits) {
  // 3277 pages and 4096 distinct links, the largest windows.
  std::string source;
  int link = 0;
  for (int p = 1; p <= 3277; ++p) {
    source += "= P" + std::to_string(p) + "\n@window 1 1 23x78\n@next\n";
    for (int k = 0; k < 2 && link < 4096; ++k, ++link) {
      source += "[L" + std::to_string(link) + "](#" + std::to_string(1 + link % 3277) + ") ";
    }
    source += "\n" + std::string(76, 'a' + p % 26) + "\n";
  }
  ScratchFolder folder;
  const std::vector<uint8_t> viewer = StandInViewer(2000);
  const Built built = BuildText(folder, source, viewer);
  ASSERT_TRUE(built.ok) << built.Messages().substr(0, 2000);
  EXPECT_TRUE(Rebuilt(folder, built.file, viewer) == built.file);
}

}  // namespace
}  // namespace leafwell

#include "codepage/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "codepage/utf8.h"

namespace leafwell {
namespace {

// The character the C library's converter gives for one byte of the code
// page (its tables are made from the same published mappings), U+FFFD for
// a byte the mapping leaves undefined.
char32_t PublishedCharacter(const char* name, uint8_t byte) {
  iconv_t convert = iconv_open("UTF-32LE", name);
  if (convert == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  size_t in_left = 1, out_left = sizeof out;
  const size_t done = iconv(convert, &in_at, &in_left, &out_at, &out_left);
  iconv_close(convert);
  if (done == static_cast<size_t>(-1) || out_left != 4) return 0xFFFD;
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

struct Page {
  unsigned number;
  const char* converter;
};
constexpr Page kPages[] = {{437, "IBM437"}, {850, "IBM850"}, {852, "IBM852"},
                           {857, "IBM857"}, {866, "IBM866"}, {737, "CP737"}};

TEST(CodePageTest, EveryPageShowsThePublishedCharacters) {
  ASSERT_EQ(std::size(kPages), kCodePageCount);
  for (const Page& expected : kPages) {
    const CodePage* page = FindCodePage(expected.number);
    ASSERT_NE(page, nullptr) << expected.number;
    ASSERT_NE(PublishedCharacter(expected.converter, 'A'), 0U)
        << "the C library has no converter " << expected.converter;
    for (int b = 0x20; b < 0x100; ++b) {
      if (b == 0x7F) continue;  // the house symbol on the screen, DEL in the mapping
      EXPECT_EQ(uint32_t{CodePageToUnicode(*page, static_cast<uint8_t>(b))},
                uint32_t{PublishedCharacter(expected.converter, static_cast<uint8_t>(b))})
          << "code page " << expected.number << " byte " << std::hex << b;
    }
  }
}

// A few bytes from each published mapping, read by eye, so that a converter
// that agreed with a wrong table could not hide it.
TEST(CodePageTest, LandmarksOfEachPage) {
  const struct {
    unsigned page;
    uint8_t byte;
    char32_t character;
  } cases[] = {
      {437, 0x80, 0x00C7}, {437, 0xE1, 0x00DF}, {437, 0xFE, 0x25A0}, {850, 0x9B, 0x00F8},
      {850, 0xD0, 0x00F0}, {850, 0xF5, 0x00A7}, {852, 0xA5, 0x0105}, {852, 0x9D, 0x0141},
      {852, 0xBD, 0x017B}, {857, 0x8D, 0x0131}, {857, 0x98, 0x0130}, {857, 0xA6, 0x011E},
      {857, 0xD5, 0xFFFD}, {866, 0x80, 0x0410}, {866, 0xEF, 0x044F}, {866, 0xF0, 0x0401},
      {737, 0x80, 0x0391}, {737, 0x98, 0x03B1}, {737, 0xE0, 0x03C9}, {737, 0xEA, 0x0386},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uint32_t{CodePageToUnicode(*FindCodePage(c.page), c.byte)}, uint32_t{c.character})
        << "code page " << c.page << " byte " << std::hex << int{c.byte};
  }
}

TEST(CodePageTest, TheLowerHalfIsTheScreensOnEveryPage) {
  for (size_t i = 0; i < kCodePageCount; ++i) {
    const CodePage& page = CodePageAt(i);
    EXPECT_EQ(CodePageToUnicode(page, 0x00), U'\0');
    EXPECT_EQ(CodePageToUnicode(page, 0x01), U'\u263A');
    EXPECT_EQ(CodePageToUnicode(page, 0x1F), U'\u25BC');
    EXPECT_EQ(CodePageToUnicode(page, 'z'), U'z');
    EXPECT_EQ(CodePageToUnicode(page, 0x7F), U'\u2302');
  }
}

TEST(CodePageTest, EveryByteComesBackFromItsCharacterAndItsGlyph) {
  for (size_t i = 0; i < kCodePageCount; ++i) {
    const CodePage& page = CodePageAt(i);
    std::set<std::string> glyphs;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      const char32_t character = CodePageToUnicode(page, byte);
      const Utf8Glyph glyph = CodePageUtf8(page, byte);
      const Utf8Decoded decoded =
          DecodeUtf8(reinterpret_cast<const uint8_t*>(glyph.bytes), glyph.length);
      ASSERT_EQ(decoded.status, Utf8Decoded::Status::kCharacter) << page.number << " byte " << b;
      EXPECT_EQ(decoded.character, b == 0 ? U' ' : character) << page.number << " byte " << b;
      if (character == 0xFFFD) {
        EXPECT_EQ(CodePageFromUnicode(page, character), -1) << page.number << " byte " << b;
        continue;
      }
      const int back = CodePageFromUnicode(page, character);
      if (b < 0x20 && back >= 0x80) {
        // The pilcrow and the section sign, where the page has them as letters too.
        EXPECT_EQ(CodePageToUnicode(page, static_cast<uint8_t>(back)), character);
        continue;
      }
      EXPECT_EQ(back, b) << page.number << " byte " << b;
      if (b != 0) {
        EXPECT_TRUE(glyphs.emplace(glyph.bytes, glyph.length).second)
            << page.number << " byte " << b << " shared";
      }
    }
  }
}

TEST(CodePageTest, TwinsAndStrangers) {
  const struct {
    unsigned page;
    char32_t character;
    int byte;
  } cases[] = {
      {437, 0x03B2, 0xE1},  // Greek small beta: sharp s
      {437, 0x03BC, 0xE6},  // Greek small mu: the micro sign
      {437, 0x2126, 0xEA},  // ohm sign: capital omega
      {437, 0x2211, 0xE4},  // n-ary summation: capital sigma
      {437, 0x0416, -1},    // Cyrillic capital zhe
      {850, 0x00A7, 0xF5},  // section sign: the letter byte, not the symbol at 15h
      {850, 0x03B2, 0xE1},  // beta: sharp s here too
      {850, 0x03BC, 0xE6},  // mu: the micro sign
      {850, 0x2126, -1},    // no capital omega on this page
      {737, 0x00B5, 0xA3},  // the micro sign: Greek small mu
      {737, 0x03B2, 0x99},  // beta is a letter of its own here
      {737, 0x2126, 0x97},  // ohm sign: capital omega
      {737, 0x00DF, -1},    // no sharp s
      {866, 0x0451, 0xF1},  // small io
      {866, 0x00E9, -1},    // e acute
      {852, 0x0142, 0x88},  // l with stroke
      {857, 0x015F, 0x9F},  // s with cedilla
      {857, 0xFFFD, -1},    // the replacement character, for all three bytes without one
      {437, 0x0001, -1},    // control characters are no screen symbols
      {866, 0x110000, -1},  // past the last code point
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageFromUnicode(*FindCodePage(c.page), c.character), c.byte)
        << "code page " << c.page << " U+" << std::hex << uint32_t{c.character};
  }
}

TEST(CodePageTest, KnownPagesInTheOrderImportTriesThem) {
  const unsigned order[] = {437, 850, 852, 857, 866, 737};
  for (size_t i = 0; i < kCodePageCount; ++i) EXPECT_EQ(CodePageAt(i).number, order[i]);
  EXPECT_EQ(&CodePage437(), FindCodePage(437));
  for (unsigned unknown : {0U, 1U, 865U, 1251U, 65535U}) {
    EXPECT_EQ(FindCodePage(unknown), nullptr) << unknown;
  }
}

}  // namespace
}  // namespace leafwell

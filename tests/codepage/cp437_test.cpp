#include "codepage/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codepage/text.h"
#include "codepage/utf8.h"

namespace leafwell {
namespace {

TEST(Cp437Test, BytesShowThePublishedCharacters) {
  const struct {
    uint8_t byte;
    char32_t character;
  } cases[] = {
      {0x00, 0x0000}, {0x01, 0x263A}, {0x0D, 0x266A}, {0x18, 0x2191}, {0x1F, 0x25BC},
      {0x20, 0x0020}, {'A', 'A'},     {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7},
      {0x82, 0x00E9}, {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xC9, 0x2554}, {0xDB, 0x2588},
      {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xEA, 0x03A9}, {0xFB, 0x221A},
      {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    // Widened to int, since a uint8_t would print as a character in the failure message.
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.character) << "byte " << int{c.byte};
  }
}

TEST(Cp437Test, EveryByteComesBackFromItsCharacterAndItsGlyph) {
  std::set<std::string> glyphs;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(byte)), b) << "byte " << b;
    const Utf8Glyph& glyph = Cp437Utf8(byte);
    const Utf8Decoded decoded =
        DecodeUtf8(reinterpret_cast<const uint8_t*>(glyph.bytes), glyph.length);
    // An assertion, because the length and character compared below mean something only after a
    // complete decode.
    ASSERT_EQ(decoded.status, Utf8Decoded::Status::kCharacter) << "byte " << b;
    EXPECT_EQ(decoded.length, glyph.length) << "byte " << b;
    // Byte 0 maps to U+0000 but is shown as a blank, so its glyph decodes to a space.
    EXPECT_EQ(decoded.character, b == 0 ? U' ' : Cp437ToUnicode(byte)) << "byte " << b;
    // Byte 0 stays out of the set: its glyph is the same space as that of byte 0x20.
    if (b != 0) {
      EXPECT_TRUE(glyphs.emplace(glyph.bytes, glyph.length).second) << "byte " << b << " shared";
    }
  }
}

TEST(Cp437Test, LookAlikesAndStrangers) {
  const struct {
    char32_t character;
    // An int, so that -1 for "no byte" stays apart from 0xFF, which is a byte of its own.
    int byte;
  } cases[] = {
      {0x03B2, 0xE1},  // Greek small beta: sharp s
      {0x00DF, 0xE1},  // sharp s itself
      {0x03BC, 0xE6},  // Greek small mu: the micro sign
      {0x00B5, 0xE6},  // micro sign
      {0x2126, 0xEA},  // ohm sign: capital omega
      {0x2211, 0xE4},  // n-ary summation: capital sigma
      {0x20AC, -1},    // euro sign
      {0x00E3, -1},    // a with tilde
      {0xFFFD, -1},    // replacement character
      {0x10FFFF, -1},  // the last code point
      {0x110000, -1},  // past it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437FromUnicode(c.character), c.byte) << "U+" << std::hex << uint32_t{c.character};
  }
}

TEST(Cp437Test, TextHelpers) {
  // The length 6 keeps the leading NUL in the string. The literal is split because \x takes as
  // many hex digits as follow: joined up, \x00A would be one character.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x00"
                                    "A\xC9\xCD\xBB\xFB",
                                    6)),
            " A\u2554\u2550\u2557\u221A");
  std::string out;
  AppendUtf8(out, U'\u00E9');
  AppendUtf8(out, U'\U0001F600');
  AppendUtf8(out, 0xD800);  // a surrogate is no character: the replacement
  EXPECT_EQ(out, "\u00E9\U0001F600\uFFFD");
}

}  // namespace
}  // namespace leafwell

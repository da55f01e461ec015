/*
 * Checks that UTF-8 decoding is strict and that encoding is its inverse. A table of byte sequences
 * fixes the status and length the decoder gives for complete, cut-off and malformed input. A loop
 * then sends the code points, surrogates left out, through the encoder and back through the
 * decoder. Values that are no character must come out of the encoder as U+FFFD.
 */
#include "codepage/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace leafwell {
namespace {

using Status = Utf8Decoded::Status;

struct Case {
  const char* name;
  // A std::string rather than a pointer, because the "nul" case holds a zero byte that would end a
  // plain literal.
  std::string bytes;
  Status status;
  // The bytes used by a character, the bytes at hand when unfinished, or the bytes to skip when
  // invalid. For E2 82 ( it is 2, so decoding resumes at the bracket and the bracket is not lost.
  int length;
  char32_t character;  // kCharacter only
};

TEST(Utf8Test, DecodesStrictly) {
  // Several pairs sit on either side of a limit that the second byte decides. ED 9F BF is U+D7FF
  // and valid, while ED A0 80 would be U+D800. That is why ED B0 is already invalid and not
  // unfinished: no third byte could make it a character.
  const Case cases[] = {
      {"ascii", "A", Status::kCharacter, 1, 'A'},
      {"nul", std::string(1, '\0'), Status::kCharacter, 1, 0},
      {"two bytes", "\xC3\xA9", Status::kCharacter, 2, 0xE9},
      {"lowest two", "\xC2\x80", Status::kCharacter, 2, 0x80},
      {"three bytes", "\xE2\x82\xAC", Status::kCharacter, 3, 0x20AC},
      {"lowest three", "\xE0\xA0\x80", Status::kCharacter, 3, 0x800},
      {"below the surrogates", "\xED\x9F\xBF", Status::kCharacter, 3, 0xD7FF},
      {"above the surrogates", "\xEE\x80\x80", Status::kCharacter, 3, 0xE000},
      {"four bytes", "\xF0\x9F\x98\x80", Status::kCharacter, 4, 0x1F600},
      {"last code point", "\xF4\x8F\xBF\xBF", Status::kCharacter, 4, 0x10FFFF},
      {"only what it needs", "\xC3\xA9z", Status::kCharacter, 2, 0xE9},
      // Valid so far: more bytes must follow.
      {"lead alone", "\xE2", Status::kUnfinished, 1, 0},
      {"three of four", "\xF0\x9F\x98", Status::kUnfinished, 3, 0},
      // Refused, with the bytes to skip before decoding afresh.
      {"stray continuation", "\x80", Status::kInvalid, 1, 0},
      {"overlong C0", "\xC0\xAF", Status::kInvalid, 1, 0},
      {"overlong C1", "\xC1\xBF", Status::kInvalid, 1, 0},
      {"overlong three", "\xE0\x80\xAF", Status::kInvalid, 1, 0},
      {"overlong four", "\xF0\x8F\xBF\xBF", Status::kInvalid, 1, 0},
      {"surrogate", "\xED\xA0\x80", Status::kInvalid, 1, 0},
      {"surrogate known early", "\xED\xB0", Status::kInvalid, 1, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Status::kInvalid, 1, 0},
      {"lead F5", "\xF5\x80\x80\x80", Status::kInvalid, 1, 0},
      {"byte FF", "\xFF", Status::kInvalid, 1, 0},
      {"second byte not a continuation", "\xC3(", Status::kInvalid, 1, 0},
      {"third byte not a continuation", "\xE2\x82(", Status::kInvalid, 2, 0},
      {"fourth byte not a continuation", "\xF0\x9F\x98(", Status::kInvalid, 3, 0},
      {"new lead inside", "\xE2\xC3\xA9", Status::kInvalid, 1, 0},
  };
  for (const Case& c : cases) {
    const Utf8Decoded d =
        DecodeUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(d.status, c.status) << c.name;
    EXPECT_EQ(d.length, c.length) << c.name;
    // The other rows carry 0 only to fill the field, so it is not compared.
    if (c.status == Status::kCharacter) {
      EXPECT_EQ(d.character, c.character) << c.name;
    }
  }
}

TEST(Utf8Test, EveryCharacterEncodesAndDecodesBack) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates encode as the replacement character and so would not come back as themselves.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char bytes[4];
    const size_t length = EncodeUtf8(c, bytes);
    // One to three bytes carry 7, 11 and 16 bits: 0x7FF still fits in two bytes, 0x800 needs
    // three.
    const size_t expected = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    // Assertions stop at the first failure; expectations could repeat it for more than a million
    // code points.
    ASSERT_EQ(length, expected) << std::hex << uint32_t{c};
    const Utf8Decoded d = DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes), length);
    ASSERT_EQ(d.status, Status::kCharacter) << std::hex << uint32_t{c};
    ASSERT_EQ(d.length, length) << std::hex << uint32_t{c};
    ASSERT_EQ(d.character, c) << std::hex << uint32_t{c};
  }
}

TEST(Utf8Test, NoCharacterEncodesAsTheReplacement) {
  // Both ends of the surrogate range, the first value past the last code point, and the largest
  // 32-bit value.
  for (char32_t c :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    char bytes[4];
    // Must hold before the next line reads three bytes, as the array starts out uninitialised.
    ASSERT_EQ(EncodeUtf8(c, bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "\xEF\xBF\xBD") << std::hex << uint32_t{c};
  }
}

}  // namespace
}  // namespace leafwell

#include "codepage/code_page.h"

#include "codepage/code_page_table.h"
#include "codepage/utf8.h"

namespace leafwell {
namespace {

// The screen's graphic symbols at 01h-1Fh, and the house at 7Fh: the same
// on every code page, as the display's character generator draws them.
constexpr char16_t kSymbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char16_t kHouse = 0x2302;
constexpr uint8_t kHouseByte = 0x7F;

// Bytes 00h-7Fh, the same on every page.
constexpr char32_t LowerCharacter(uint8_t byte) {
  if (byte < 0x20) return kSymbols[byte];
  return byte == kHouseByte ? kHouse : byte;
}

struct Twin {
  char32_t character, twin;
};
constexpr Twin kTwins[] = {
    {0x03BC, 0x00B5},  // Greek small mu: the micro sign
    {0x00B5, 0x03BC},  // and the other way
    {0x2126, 0x03A9},  // ohm sign: Greek capital omega
    {0x2211, 0x03A3},  // n-ary summation: Greek capital sigma
    {0x03B2, 0x00DF},  // Greek small beta, drawn like sharp s where only that is
};

const CodePage* const kPages[kCodePageCount] = {&kCodePage437, &kCodePage850, &kCodePage852,
                                                &kCodePage857, &kCodePage866, &kCodePage737};

int UpperByte(const CodePage& page, char32_t character) {
  int low = 0, high = 128;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (page.upper[page.upper_by_char[middle]] < character) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 128 || page.upper[page.upper_by_char[low]] != character) return -1;
  return 0x80 + page.upper_by_char[low];
}

// Without the twins: the page's own byte for the character.
int OwnByte(const CodePage& page, char32_t character) {
  if (character == 0 || (character >= 0x20 && character < 0x7F)) return static_cast<int>(character);
  if (character == 0xFFFD) return -1;  // stands in the tables for a byte without a character
  // A character on both halves (section and pilcrow on code page 850) takes
  // its letter byte, as text in that page is written.
  const int upper = UpperByte(page, character);
  if (upper >= 0) return upper;
  for (int b = 1; b < 32; ++b) {
    if (kSymbols[b] == character) return b;
  }
  return character == kHouse ? kHouseByte : -1;
}

}  // namespace

const CodePage& CodePageAt(size_t index) { return *kPages[index < kCodePageCount ? index : 0]; }

const CodePage& CodePage437() { return kCodePage437; }

const CodePage* FindCodePage(unsigned number) {
  for (const CodePage* page : kPages) {
    if (page->number == number) return page;
  }
  return nullptr;
}

const CodePage& ShownCodePage(unsigned number) {
  const CodePage* page = FindCodePage(number);
  return page != nullptr ? *page : kCodePage437;
}

char32_t CodePageToUnicode(const CodePage& page, uint8_t byte) {
  return byte >= 0x80 ? page.upper[byte - 0x80] : LowerCharacter(byte);
}

int CodePageFromUnicode(const CodePage& page, char32_t character) {
  const int own = OwnByte(page, character);
  if (own >= 0) return own;
  for (const Twin& twin : kTwins) {
    if (twin.character == character) return OwnByte(page, twin.twin);
  }
  return -1;
}

namespace {

constexpr Utf8Glyph GlyphOf(char32_t character) {
  char bytes[4] = {};
  const size_t length = EncodeUtf8(character, bytes);
  return {{bytes[0], bytes[1], bytes[2]}, static_cast<uint8_t>(length)};
}

// The glyphs of bytes 00h-7Fh, the same on every page, made at compile time.
struct LowerGlyphs {
  Utf8Glyph glyphs[128];
  constexpr LowerGlyphs() : glyphs() {
    for (int byte = 0; byte < 128; ++byte) {
      // Byte 00h is a blank, as the display shows it.
      glyphs[byte] = GlyphOf(byte == 0 ? U' ' : LowerCharacter(static_cast<uint8_t>(byte)));
    }
  }
};
constexpr LowerGlyphs kLowerGlyphs;

}  // namespace

Utf8Glyph CodePageUtf8(const CodePage& page, uint8_t byte) {
  return byte < 0x80 ? kLowerGlyphs.glyphs[byte] : GlyphOf(page.upper[byte - 0x80]);
}

void CodePageUtf8Glyphs(const CodePage& page, Utf8Glyph (&glyphs)[256]) {
  for (int byte = 0; byte < 128; ++byte) glyphs[byte] = kLowerGlyphs.glyphs[byte];
  for (int byte = 0; byte < 128; ++byte) glyphs[128 + byte] = GlyphOf(page.upper[byte]);
}

}  // namespace leafwell

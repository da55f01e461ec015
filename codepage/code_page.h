// The single-byte code pages a book's text may be in: each byte's Unicode
// character, the way back, and each byte's glyph as UTF-8 for terminals. The
// bytes 00h-7Fh are the same on every page (ASCII, and the screen's graphic
// symbols at 01h-1Fh and 7Fh); the pages differ in 80h-FFh. Needs only the C
// library, so the terminal program links it without the C++ run-time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace leafwell {

struct CodePage {
  uint16_t number;             // 437, 850, ...
  const char* script;          // what it is for, in a few words ("Cyrillic")
  char16_t upper[128];         // the characters of bytes 80h-FFh
  uint8_t upper_by_char[128];  // the indexes of upper in ascending character order
};

// The code pages leafwell knows, code page 437 first: the order in which a
// Markdown import tries them.
inline constexpr size_t kCodePageCount = 6;
const CodePage& CodePageAt(size_t index);

const CodePage& CodePage437();

// The code page of that number, or null when leafwell does not know it.
const CodePage* FindCodePage(unsigned number);

// The page a book of that number is shown through: its own, or code page
// 437 when leafwell does not know it.
const CodePage& ShownCodePage(unsigned number);

// The Unicode character that the page shows for a byte. Bytes 01h-1Fh and
// 7Fh are the screen's graphic symbols, not control characters; byte 00h is
// U+0000 (it shows as a blank).
char32_t CodePageToUnicode(const CodePage& page, uint8_t byte);

// The byte that shows the character on the page, or -1 when it has none. A
// few twins stand for each other where the page holds only one of them
// (Greek small mu and the micro sign, the ohm sign and capital omega, the
// n-ary summation and capital sigma, Greek small beta for sharp s), so that
// text typed or written either way is accepted.
int CodePageFromUnicode(const CodePage& page, char32_t character);

// A byte's glyph as UTF-8, as a terminal is sent it: byte 00h is a blank,
// as the display hardware shows it.
struct Utf8Glyph {
  char bytes[3];
  uint8_t length;
};
Utf8Glyph CodePageUtf8(const CodePage& page, uint8_t byte);
// The same for all 256 bytes at once (a terminal's table of them).
void CodePageUtf8Glyphs(const CodePage& page, Utf8Glyph (&glyphs)[256]);

}  // namespace leafwell

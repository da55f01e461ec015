#include "tools/leafbook/markdown/code_page_choice.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "codepage/utf8.h"

namespace leafwell {
namespace {

// The scripts no known page holds a letter of: those that need more than
// a byte a letter, those written right to left, and a few more alphabets.
// A letter of an alphabet the pages have but lack (a Serbian Cyrillic
// letter, a Welsh accent) is no such letter: it gets a stand-in.
struct Script {
  char32_t first, last;
  const char* name;
};
constexpr Script kScripts[] = {
    {0x0590, 0x05FF, "Hebrew"},    {0xFB1D, 0xFB4F, "Hebrew"},   {0x0600, 0x06FF, "Arabic"},
    {0x0750, 0x077F, "Arabic"},    {0x08A0, 0x08FF, "Arabic"},   {0xFB50, 0xFDFF, "Arabic"},
    {0xFE70, 0xFEFF, "Arabic"},    {0x1100, 0x11FF, "Korean"},   {0x3130, 0x318F, "Korean"},
    {0xAC00, 0xD7AF, "Korean"},    {0x3040, 0x309F, "Japanese"}, {0x30A0, 0x30FF, "Japanese"},
    {0x3400, 0x4DBF, "Chinese"},   {0x4E00, 0x9FFF, "Chinese"},  {0xF900, 0xFAFF, "Chinese"},
    {0x20000, 0x3134F, "Chinese"}, {0x0530, 0x058F, "Armenian"}, {0x10A0, 0x10FF, "Georgian"},
    {0x0900, 0x0DFF, "Indic"},     {0x0E00, 0x0E7F, "Thai"},
};

// The alphabets of the known pages: a document mostly in one gets a page
// of it when no page holds every letter.
enum class Alphabet { kLatin, kCyrillic, kGreek };

Alphabet AlphabetOf(char32_t c) {
  if (c >= 0x0400 && c <= 0x052F) return Alphabet::kCyrillic;
  if ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF)) return Alphabet::kGreek;
  return Alphabet::kLatin;
}

Alphabet AlphabetOfPage(const CodePage& page) {
  return page.number == 866   ? Alphabet::kCyrillic
         : page.number == 737 ? Alphabet::kGreek
                              : Alphabet::kLatin;
}

// The script of a letter no page holds, or null for one of the pages'
// alphabets.
const char* UnheldScript(char32_t c) {
  for (const Script& script : kScripts) {
    if (c >= script.first && c <= script.last) return script.name;
  }
  return nullptr;
}

class LetterTest {
 public:
  // Letters as the C library's UTF-8 character classes know them, the same
  // on every machine.
  LetterTest() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {}
  ~LetterTest() {
    if (locale_) freelocale(locale_);
  }
  LetterTest(const LetterTest&) = delete;
  LetterTest& operator=(const LetterTest&) = delete;
  bool operator()(char32_t c) const {
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return locale_ != nullptr && iswalpha_l(static_cast<wint_t>(c), locale_);
  }

 private:
  locale_t locale_;
};

constexpr uint64_t kHighBits = 0x8080808080808080;
constexpr uint64_t Repeated(uint8_t byte) { return 0x0101010101010101 * byte; }

uint64_t Load8(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The high bit of each byte of word (eight ASCII bytes) that is a letter
// a to z in either case. With the case bit set a byte x stays below 80h, so
// x + (80h - c) sets its high bit exactly when x >= c, and no byte carries
// into the next.
uint64_t AsciiLetters(uint64_t word) {
  const uint64_t x = word | Repeated(0x20);
  const uint64_t from_a = x + Repeated(0x80 - 'a');
  const uint64_t past_z = x + Repeated(0x80 - 'z' - 1);
  return from_a & ~past_z & kHighBits;
}

// How many bytes of word have their high bit set, its other bits clear:
// the bytes' ones added up in the top byte (no popcount instruction is
// assumed of the machine).
size_t CountOfHighBits(uint64_t word) {
  return static_cast<size_t>(((word >> 7) * Repeated(1)) >> 56);
}

// The place of the character at byte at of text: its line, and its column
// counted in characters (bytes that are not UTF-8 take none). Counted only
// for the one place a choice reports, not for every character read.
SourceLocation PlaceOf(const MarkdownFile& file, size_t at) {
  const std::string_view text(file.text);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
  size_t i = line_start == std::string_view::npos || at == 0 ? 0 : line_start + 1;
  int column = 1;
  while (i < at) {
    const Utf8Decoded decoded = bytes[i] < 0x80
                                    ? Utf8Decoded{Utf8Decoded::Status::kCharacter, 1, bytes[i]}
                                    : DecodeUtf8(bytes + i, text.size() - i);
    i += decoded.length > 0 ? decoded.length : 1;
    if (decoded.status == Utf8Decoded::Status::kCharacter) ++column;
  }
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
  return {file.name, static_cast<int>(line), column};
}

}  // namespace

CodePageChoice ChooseCodePage(const std::vector<MarkdownFile>& files) {
  CodePageChoice choice;
  const LetterTest is_letter;
  std::map<char32_t, size_t> letters;  // beyond ASCII, that some page holds
  size_t alphabet_letters[3] = {};     // by Alphabet, ASCII ones as Latin
  for (const MarkdownFile& file : files) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.text.data());
    const size_t size = file.text.size();
    for (size_t i = 0; i < size;) {
      // ASCII, most of any document, without decoding: eight bytes at a
      // time while they are all ASCII, then byte by byte.
      size_t ascii_letters = 0;
      uint64_t word = 0;
      while (i + 8 <= size && ((word = Load8(bytes + i)) & kHighBits) == 0) {
        ascii_letters += CountOfHighBits(AsciiLetters(word));
        i += 8;
      }
      for (; i < size && bytes[i] < 0x80; ++i) {
        ascii_letters += ((bytes[i] | 0x20) >= 'a' && (bytes[i] | 0x20) <= 'z') ? 1 : 0;
      }
      choice.letters += ascii_letters;
      alphabet_letters[static_cast<int>(Alphabet::kLatin)] += ascii_letters;
      if (i == size) break;
      const size_t at = i;
      const Utf8Decoded decoded = DecodeUtf8(bytes + i, size - i);
      i += decoded.length > 0 ? decoded.length : 1;
      if (decoded.status != Utf8Decoded::Status::kCharacter) continue;
      const char32_t c = decoded.character;
      if (!is_letter(c)) continue;
      ++choice.letters;
      ++alphabet_letters[static_cast<int>(AlphabetOf(c))];
      if (const char* script = UnheldScript(c)) {
        if (choice.unheld++ == 0) {
          choice.unheld_script = script;
          choice.first_unheld = PlaceOf(file, at);
        }
        continue;
      }
      bool held = false;
      for (size_t p = 0; p < kCodePageCount && !held; ++p) {
        held = CodePageFromUnicode(CodePageAt(p), c) >= 0;
      }
      if (held) ++letters[c];
    }
  }
  // The first page that holds every letter, else the page of the text's
  // main alphabet that holds the most of its letters.
  const Alphabet main = static_cast<Alphabet>(
      std::max_element(std::begin(alphabet_letters), std::end(alphabet_letters)) -
      std::begin(alphabet_letters));
  size_t best_held = 0;
  bool found = false;
  for (size_t p = 0; p < kCodePageCount; ++p) {
    const CodePage& page = CodePageAt(p);
    size_t held = 0, missing = 0;
    for (const auto& [c, count] : letters) {
      (CodePageFromUnicode(page, c) >= 0 ? held : missing) += count;
    }
    if (missing == 0) {
      choice.page = &page;
      choice.holds_all = true;
      return choice;
    }
    if (AlphabetOfPage(page) == main && (!found || held > best_held)) {
      best_held = held;
      choice.page = &page;
      found = true;
    }
  }
  choice.holds_all = false;
  return choice;
}

}  // namespace leafwell

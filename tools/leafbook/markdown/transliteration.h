// Unicode text from imported documents in the book's code page: the
// characters the page has stand for themselves, the others for their
// nearest stand-ins (’ as ', — as --, → as ->, ✓ as √, ã as a), and ? where
// none fits. Each character that had to be replaced is reported once, with
// how often it occurred. Never an error: a document's text always finds its
// way in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "codepage/code_page.h"
#include "tools/leafbook/io/diagnostics.h"

namespace leafwell {

// The most bytes a character's stand-in takes.
inline constexpr size_t kLongestStandIn = 32;

class Transliterator {
 public:
  explicit Transliterator(const CodePage& page);
  ~Transliterator();
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  const CodePage& page() const { return page_; }

  // Appends the code page's form of UTF-8 text. Bytes that are not UTF-8
  // become ?. Control characters and tabs become blanks. The result never
  // holds the emphasis marker (01h) or 00h.
  void Append(std::string_view utf8, std::string& out, const SourceLocation& where);

  // One warning per replaced character, at its first occurrence.
  void Report(Diagnostics& diagnostics) const;

 private:
  std::string StandIn(char32_t character);
  std::string AsciiStandIn(char32_t character);

  const CodePage& page_;
  struct Replaced {
    SourceLocation first;
    std::string stand_in;
    size_t count = 0;
  };
  std::map<char32_t, Replaced> replaced_;
  std::map<char32_t, std::string> cache_;
  void* converter_ = nullptr;  // an iconv_t, opened on first need
  void* locale_ = nullptr;     // a locale_t whose transliteration iconv uses
};

}  // namespace leafwell

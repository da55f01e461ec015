#include "tools/leafbook/markdown/transliteration.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>

#include "book/emphasis_marker.h"
#include "codepage/text.h"
#include "codepage/utf8.h"
#include "tools/leafbook/io/message_text.h"

namespace leafwell {
namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// Stand-ins the system's transliteration does not know, or knows worse: a
// screen character where the page has it, else the ASCII text.
struct StandIn {
  char32_t character;
  char32_t screen;  // 0 for none
  const char* ascii;
};
constexpr StandIn kStandIns[] = {
    {0x263A, 0x263B, "?"},  // ☺ is the emphasis marker's byte; its dark twin stands in
    {0x2713, 0x221A, "v"}, {0x2714, 0x221A, "v"}, {0x2611, 0x221A, "v"},  // check marks as √
    {0x2717, 0, "x"},      {0x2718, 0, "x"},      {0x2610, 0, "[ ]"},    {0x2192, 0, "->"},
    {0x2190, 0, "<-"},     {0x21D2, 0, "=>"},     {0x2194, 0, "<->"},    {0x2026, 0, "..."},
    {0x2014, 0, "--"},     {0x2013, 0, "-"},      {0x2212, 0, "-"},      {0x2011, 0, "-"},
    {0x2010, 0, "-"},      {0x200B, 0, ""},       {0x200C, 0, ""},       {0x200D, 0, ""},
    {0xFEFF, 0, ""},       {0x00AD, 0, ""},       {0x2028, 0, " "},      {0x2029, 0, " "},
};

std::string Describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string text = code;
  // The character itself beside its number, when a terminal shows it.
  std::string shown;
  AppendUtf8(shown, c);
  if (VisibleText(shown) == shown) text += " \"" + shown + "\"";
  return text;
}

}  // namespace

Transliterator::Transliterator(const CodePage& page) : page_(page) {}

Transliterator::~Transliterator() {
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
  if (locale_) freelocale(static_cast<locale_t>(locale_));
}

std::string Transliterator::StandIn(char32_t c) {
  for (const auto& entry : kStandIns) {
    if (entry.character != c) continue;
    const int byte = entry.screen == 0 ? -1 : CodePageFromUnicode(page_, entry.screen);
    return byte > 0 ? std::string(1, static_cast<char>(byte)) : entry.ascii;
  }
  return AsciiStandIn(c);
}

std::string Transliterator::AsciiStandIn(char32_t c) {
  if (c == kNoCharacter) return "?";
  // The C library's transliteration follows the locale; the one with UTF-8
  // character classes knows the most stand-ins, and is the same everywhere.
  if (!converter_) {
    locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    converter_ = iconv_open("ASCII//TRANSLIT", "UTF-32LE");
    if (converter_ == reinterpret_cast<void*>(-1)) converter_ = nullptr;
  }
  std::string out = "?";
  if (converter_) {
    const locale_t before = locale_ ? uselocale(static_cast<locale_t>(locale_)) : nullptr;
    char input[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                     static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
    char buffer[kLongestStandIn];
    char* in = input;
    char* at = buffer;
    size_t in_left = sizeof input, out_left = sizeof buffer;
    iconv(static_cast<iconv_t>(converter_), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(converter_), &in, &in_left, &at, &out_left) !=
            static_cast<size_t>(-1) &&
        at > buffer) {
      out.assign(buffer, at);
    }
    if (before) uselocale(before);
  }
  // Only printable ASCII comes back from it; anything else is no stand-in.
  for (char ch : out) {
    if (ch < 0x20 || ch > 0x7E) return "?";
  }
  return out;
}

void Transliterator::Append(std::string_view utf8, std::string& out, const SourceLocation& where) {
  out.reserve(out.size() + utf8.size());  // a byte a character, but for a few stand-ins
  size_t i = 0;
  while (i < utf8.size()) {
    const auto ascii = static_cast<uint8_t>(utf8[i]);
    if (ascii < 0x80) {
      out += ascii < 0x20 || ascii == 0x7F ? ' ' : static_cast<char>(ascii);
      ++i;
      continue;
    }
    const Utf8Decoded decoded =
        DecodeUtf8(reinterpret_cast<const uint8_t*>(utf8.data()) + i, utf8.size() - i);
    char32_t c = decoded.character;
    if (decoded.status != Utf8Decoded::Status::kCharacter) c = kNoCharacter;
    i += std::max<size_t>(1, decoded.length);
    if (c < 0x80) {
      out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
      continue;
    }
    const int byte = c == kNoCharacter ? -1 : CodePageFromUnicode(page_, c);
    if (byte > 0 && byte != kEmphasisMarker) {
      out += static_cast<char>(byte);
      continue;
    }
    auto cached = cache_.find(c);
    if (cached == cache_.end()) cached = cache_.emplace(c, StandIn(c)).first;
    out += cached->second;
    Replaced& note = replaced_[c];
    if (note.count++ == 0) note.first = where, note.stand_in = cached->second;
  }
}

void Transliterator::Report(Diagnostics& diagnostics) const {
  for (const auto& [c, note] : replaced_) {
    const std::string times = note.count > 1 ? " (" + std::to_string(note.count) + " times)" : "";
    const std::string what = c == kNoCharacter ? "bytes that are not UTF-8" : Describe(c);
    const std::string shown =
        note.stand_in.empty() ? "left out" : "shown as \"" + ToUtf8(page_, note.stand_in) + "\"";
    const std::string page = "code page " + std::to_string(page_.number);
    diagnostics.Warning(note.first, what + " not in " + page + ": " + shown + times,
                        "characters not in " + page);
  }
}

}  // namespace leafwell

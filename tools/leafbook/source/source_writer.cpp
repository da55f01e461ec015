#include "tools/leafbook/source/source_writer.h"

#include <algorithm>
#include <array>

#include "book/emphasis_marker.h"
#include "codepage/text.h"
#include "tools/leafbook/io/message_text.h"

namespace leafwell {

// The source text of each byte of a code page, as AppendEscapedCharacter
// writes it: at most \xHH, or a character of the Basic Multilingual Plane
// in UTF-8.
struct EscapeTable {
  struct Byte {
    char text[4];
    uint8_t size;
  };
  std::array<Byte, 256> bytes;
};

namespace {

void WorkOutEscape(std::string& out, const CodePage& page, uint8_t byte) {
  const char32_t character = CodePageToUnicode(page, byte);
  if (byte >= 0x20 && byte < 0x7F && character == byte) {
    out += static_cast<char>(byte);
    return;
  }
  if (byte == 0x00 || byte == kEmphasisMarker || character == U'\u00A0' ||
      CodePageFromUnicode(page, character) != byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
    return;
  }
  AppendUtf8(out, character);
}

// Every byte of every code page worked out once: the writer escapes each
// byte of a book's text.
const EscapeTable& EscapesOf(const CodePage& page) {
  static const std::array<EscapeTable, kCodePageCount> tables = [] {
    std::array<EscapeTable, kCodePageCount> all{};
    for (size_t p = 0; p < kCodePageCount; ++p) {
      for (size_t b = 0; b < 256; ++b) {
        std::string text;
        WorkOutEscape(text, CodePageAt(p), static_cast<uint8_t>(b));
        EscapeTable::Byte& entry = all[p].bytes[b];
        std::copy(text.begin(), text.end(), entry.text);
        entry.size = static_cast<uint8_t>(text.size());
      }
    }
    return all;
  }();
  // Every CodePage is one of the table's.
  size_t p = 0;
  while (p + 1 < kCodePageCount && &CodePageAt(p) != &page) ++p;
  return tables[p];
}

void AppendEscaped(std::string& out, const EscapeTable& escapes, uint8_t byte) {
  const EscapeTable::Byte& escaped = escapes.bytes[byte];
  out.append(escaped.text, escaped.size);
}

}  // namespace

void AppendEscapedCharacter(std::string& out, const CodePage& page, uint8_t byte) {
  AppendEscaped(out, EscapesOf(page), byte);
}

std::string EscapedCharacter(const CodePage& page, uint8_t byte) {
  std::string out;
  AppendEscapedCharacter(out, page, byte);
  return out;
}

std::string EscapedText(const CodePage& page, std::string_view bytes, std::string_view special,
                        bool keep_end_blanks) {
  std::string out;
  const size_t first = bytes.find_first_not_of(' ');
  const size_t last = bytes.find_last_not_of(' ');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const bool end_blank = c == ' ' && (first == std::string_view::npos || i < first || i > last);
    if (special.find(c) != std::string_view::npos || (keep_end_blanks && end_blank)) out += '\\';
    AppendEscapedCharacter(out, page, static_cast<uint8_t>(c));
  }
  return out;
}

std::string EscapedTitle(const CodePage& page, std::string_view title) {
  return EscapedText(page, title, "\\", true);
}

std::string EscapedTarget(const CodePage& page, std::string_view title) {
  // A leading # would make the target a page number.
  std::string target = EscapedText(page, title, "\\)", true);
  if (!title.empty() && title[0] == '#') target.insert(0, 1, '\\');
  return target;
}

std::string EscapedLink(const CodePage& page, std::string_view text, std::string_view target) {
  std::string link = '[' + EscapedText(page, text, "\\]", false) + "](";
  link += target;
  return link + ')';
}

std::string CommentLine(std::string_view text) { return "# " + VisibleText(text); }

SourceRowWriter::SourceRowWriter(const CodePage& page, std::string& out)
    : escapes_(EscapesOf(page)), out_(out), start_(out.size()) {}

void SourceRowWriter::Character(uint8_t byte) {
  const bool line_start = out_.size() == start_ && (byte == '#' || byte == '@' || byte == '=');
  if (byte == '\\' || byte == '*' || byte == '[' || byte == ']' || line_start) out_ += '\\';
  AppendEscaped(out_, escapes_, byte);
}

void SourceRowWriter::Link(std::string_view text, std::string_view target) {
  // As EscapedLink writes it.
  out_ += '[';
  for (const char c : text) {
    if (c == '\\' || c == ']') out_ += '\\';
    AppendEscaped(out_, escapes_, static_cast<uint8_t>(c));
  }
  out_ += "](";
  out_ += target;
  out_ += ')';
}

}  // namespace leafwell

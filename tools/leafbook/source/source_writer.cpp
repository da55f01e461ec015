#include "tools/leafbook/source/source_writer.h"

#include "book/emphasis_marker.h"
#include "codepage/text.h"
#include "tools/leafbook/io/message_text.h"

namespace leafwell {

void AppendEscapedCharacter(std::string& out, const CodePage& page, uint8_t byte) {
  const char32_t character = CodePageToUnicode(page, byte);
  // Printable ASCII that the page keeps as ASCII is itself (the case of
  // nearly every byte): no look-up back, no encoding.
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

void SourceRowWriter::Character(uint8_t byte) {
  const bool line_start = line_.empty() && (byte == '#' || byte == '@' || byte == '=');
  if (byte == '\\' || byte == '*' || byte == '[' || byte == ']' || line_start) line_ += '\\';
  AppendEscapedCharacter(line_, page_, byte);
}

}  // namespace leafwell

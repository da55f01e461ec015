#include "tools/leafbook/source/source_writer.h"

#include "book/emphasis_marker.h"
#include "codepage/cp437.h"
#include "codepage/text.h"

namespace leafwell {

std::string EscapedCharacter(uint8_t byte) {
  if (byte == 0x00 || byte == 0xFF || byte == kEmphasisMarker) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
  }
  std::string out;
  AppendUtf8(out, Cp437ToUnicode(byte));
  return out;
}

std::string EscapedText(std::string_view bytes, std::string_view special, bool keep_end_blanks) {
  std::string out;
  const size_t first = bytes.find_first_not_of(' ');
  const size_t last = bytes.find_last_not_of(' ');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const bool end_blank = c == ' ' && (first == std::string_view::npos || i < first || i > last);
    if (special.find(c) != std::string_view::npos || (keep_end_blanks && end_blank)) out += '\\';
    out += EscapedCharacter(static_cast<uint8_t>(c));
  }
  return out;
}

std::string EscapedTitle(std::string_view title) { return EscapedText(title, "\\", true); }

std::string EscapedTarget(std::string_view title) {
  // A leading # would make the target a page number.
  std::string target = EscapedText(title, "\\)", true);
  if (!title.empty() && title[0] == '#') target.insert(0, 1, '\\');
  return target;
}

std::string EscapedLink(std::string_view text, std::string_view target) {
  std::string link = '[' + EscapedText(text, "\\]", false) + "](";
  link += target;
  return link + ')';
}

void SourceRowWriter::Character(uint8_t byte) {
  const bool line_start = line_.empty() && (byte == '#' || byte == '@' || byte == '=');
  if (byte == '\\' || byte == '*' || byte == '[' || byte == ']' || line_start) line_ += '\\';
  line_ += EscapedCharacter(byte);
}

}  // namespace leafwell

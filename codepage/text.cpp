#include "codepage/text.h"

#include "codepage/utf8.h"

namespace leafwell {

void AppendUtf8(std::string& out, char32_t character) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(character, bytes));
}

std::string ToUtf8(const CodePage& page, const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    const Utf8Glyph glyph = CodePageUtf8(page, static_cast<uint8_t>(byte));
    out.append(glyph.bytes, glyph.length);
  }
  return out;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

}  // namespace leafwell

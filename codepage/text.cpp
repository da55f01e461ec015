#include "codepage/text.h"

#include "codepage/cp437.h"
#include "codepage/utf8.h"

namespace leafwell {

void AppendUtf8(std::string& out, char32_t character) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(character, bytes));
}

std::string Cp437ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    const Utf8Glyph& glyph = Cp437Utf8(static_cast<uint8_t>(byte));
    out.append(glyph.bytes, glyph.length);
  }
  return out;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

}  // namespace leafwell

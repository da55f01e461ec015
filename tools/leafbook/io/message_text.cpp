#include "tools/leafbook/io/message_text.h"

#include <cstdint>

#include "codepage/utf8.h"

namespace leafwell {
namespace {

// Characters a terminal or a text layout acts on instead of showing.
bool Hidden(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 15];
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const Utf8Decoded decoded = DecodeUtf8(bytes + i, text.size() - i);
    if (decoded.status != Utf8Decoded::Status::kCharacter) {
      // Each byte of a broken sequence alone: a lone 9Bh is a control to
      // some terminals.
      for (size_t end = i + decoded.length; i < end; ++i) {
        out += "\\x";
        AppendHex(out, bytes[i], 2);
      }
      continue;
    }
    const char32_t c = decoded.character;
    if (!Hidden(c)) {
      out.append(text.substr(i, decoded.length));
    } else if (c < 0x80) {
      out += "\\x";
      AppendHex(out, c, 2);
    } else {
      out += "\\u{";
      AppendHex(out, c, 4);
      out += '}';
    }
    i += decoded.length;
  }
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : VisibleText(text)) out += c == '"' ? "\\\"" : std::string(1, c);
  return out + '"';
}

}  // namespace leafwell

// UTF-8, strictly: the one decoder for typed characters, book sources and
// font tables, and the encoder. Needs only the C library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace leafwell {

struct Utf8Decoded {
  enum class Status : uint8_t {
    kCharacter,   // `length` bytes make `character`
    kUnfinished,  // all `length` bytes given are a valid start; more must follow
    kInvalid,     // the first `length` bytes (at least one) are no character
  };
  Status status;
  uint8_t length;
  char32_t character;  // kCharacter only
};

// Decodes the sequence at the start of bytes[0, size), size > 0. Refused:
// stray continuation bytes, C0h, C1h and F5h-FFh, overlong forms, surrogates
// (U+D800-U+DFFF) and anything past U+10FFFF. An invalid sequence covers its
// lead byte and the continuation bytes that were acceptable before the one
// that was not, so that decoding resumes at the offending byte.
Utf8Decoded DecodeUtf8(const uint8_t* bytes, size_t size);

// Writes the UTF-8 form of a character (U+FFFD for a surrogate or a value
// past U+10FFFF); returns its length, 1 to 4. constexpr, so that tables of
// glyphs are built by the compiler.
constexpr size_t EncodeUtf8(char32_t c, char out[4]) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace leafwell

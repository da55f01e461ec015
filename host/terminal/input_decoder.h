// Turns the bytes a terminal sends into PC key strokes and mouse actions.
// Pure: bytes in, events out; it understands xterm, VT220, rxvt and Linux
// console key sequences and xterm mouse reports (SGR 1006 and the legacy
// three-byte form). A sequence cut between two reads is kept until the rest
// arrives; a lone Esc is told from the start of a sequence by the caller's
// timeout (Expire).
#pragma once

#include <cstddef>
#include <cstdint>

#include "codepage/code_page.h"
#include "host/terminal/input_event.h"
#include "pc/simulated/plain_vector.h"

namespace leafwell {

class InputDecoder {
 public:
  // How long the caller waits after an unfinished sequence before Expire.
  static constexpr int kEscapeTimeoutMs = 25;

  // utf8: typed characters arrive as UTF-8; otherwise as Latin-1 bytes.
  // They reach the PC as the bytes of the book's code page.
  explicit InputDecoder(bool utf8, const CodePage& code_page = CodePage437())
      : utf8_(utf8), code_page_(&code_page) {}
  void SetCodePage(const CodePage& code_page) { code_page_ = &code_page; }

  void Feed(const uint8_t* bytes, size_t length, InputEvents& out);
  // True while the bytes fed so far end in an unfinished sequence.
  bool waiting() const { return !pending_.empty() || discarding_; }
  // No more bytes came in time: a lone Esc is the Esc key, an unfinished
  // sequence is dropped.
  void Expire(InputEvents& out);

 private:
  // Decodes one token at the start of pending_; returns the bytes it used,
  // 0 when the token is unfinished and final is false.
  // overlong: the token was the first part of a sequence too long to be a
  // key; the rest of it, up to its final byte, is dropped as it arrives.
  size_t DecodeOne(size_t start, bool final, bool& overlong, InputEvents& out) const;
  size_t SkipDiscarded(size_t start);
  void Drain(bool final, InputEvents& out);

  bool utf8_;
  const CodePage* code_page_;
  ByteBuffer pending_;
  bool discarding_ = false;
};

}  // namespace leafwell

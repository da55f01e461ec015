// Fuzz target: the terminal's key and mouse decoder.
//
// Input: byte 0 holds the decoder's mode in bit 0 (1: typed characters
// arrive as UTF-8) and a chunk length in bits 1-4 (plus one); the rest is
// what the terminal sent. A decoder fed the bytes in chunks must give the
// same events as one fed them all at once, since a sequence cut between two
// reads is kept until the rest arrives; neither may still wait after Expire.
// A third decoder, whose timeout expires after every chunk, must only not
// fail.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/terminal/input_decoder.h"
#include "tests/host/terminal/input_event_printer.h"

namespace {

using namespace leafwell;

std::string Describe(const InputEvents& events) {
  std::ostringstream out;
  for (const InputEvent& event : events) out << event << '\n';
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const size_t chunk = static_cast<size_t>((data[0] >> 1) & 15) + 1;
  const uint8_t* bytes = data + 1;
  const size_t length = size - 1;

  InputEvents whole;
  InputDecoder at_once(utf8);
  at_once.Feed(bytes, length, whole);
  at_once.Expire(whole);
  FuzzCheck(!at_once.waiting(), "no decoder waits after Expire");

  InputEvents chunked;
  InputEvents expired;
  InputDecoder in_chunks(utf8);
  InputDecoder timed_out(utf8);
  for (size_t at = 0; at < length; at += chunk) {
    const size_t n = std::min(chunk, length - at);
    in_chunks.Feed(bytes + at, n, chunked);
    timed_out.Feed(bytes + at, n, expired);
    timed_out.Expire(expired);
    FuzzCheck(!timed_out.waiting(), "no decoder waits after Expire");
  }
  in_chunks.Expire(chunked);
  FuzzCheck(!in_chunks.waiting(), "no decoder waits after Expire");
  FuzzCheck(chunked == whole, "bytes fed in chunks give the same events as fed at once",
            "at once:\n" + Describe(whole) + "in chunks:\n" + Describe(chunked));
  return 0;
}

// Fuzz target: the book source parser and compiler.
//
// Input: a book source (UTF-8 text, or any bytes). Whatever it holds, the
// parser and the compiler report problems and never fail. A source they
// accept gives a book that passes `leafbook check` without errors, and
// unpacking that book and building the result gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "fuzz/book_build.h"
#include "fuzz/fuzz_check.h"
#include "tools/leafbook/program/book_check.h"

using namespace leafwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(data, data + size);
  Diagnostics diagnostics;
  const std::optional<std::vector<uint8_t>> built = BuildFromSource(source, diagnostics);
  DiagnosticsText(diagnostics);  // sorts and formats every message
  if (!built) return 0;

  const BookReadResult read = ReadBook(*built);
  FuzzCheck(read.book.has_value(), "a built book has both magic numbers", read.error);
  Diagnostics check;
  CheckBook(*read.book, "built", check);
  FuzzCheck(!check.has_errors(), "a built book passes the check", DiagnosticsText(check));

  const Unpacked unpacked = UnpackFile(*built, *read.book);
  Diagnostics again;
  const std::optional<std::vector<uint8_t>> rebuilt = BuildFromSource(unpacked.source, again);
  FuzzCheck(rebuilt.has_value(), "an unpacked book builds",
            DiagnosticsText(again) + "source:\n" + unpacked.source);
  FuzzCheck(*rebuilt == *built, "an unpacked book builds to the same bytes",
            "source:\n" + unpacked.source);
  return 0;
}

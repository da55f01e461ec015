// Fuzz target: a book that `leafbook check` passes survives unpack and
// build with the same screens.
//
// Input: a whole program file. When it carries a book without check
// errors, the unpacked source must build; when the unpacker gave no warning
// (a warning says where the screens cannot stay the same), the rebuilt book
// shows each page (up to kPageLimit) exactly as the original does. Books
// that keep more than kContentLimit bytes are left out, for speed.
#include <cstdint>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "fuzz/book_build.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/page_screens.h"
#include "host/scripted/screen_picture.h"
#include "tools/leafbook/program/book_check.h"

namespace {

using namespace leafwell;

constexpr int kPageLimit = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const BookReadResult read = ReadBook(file);
  if (!read.book || ContentBytes(*read.book) > kContentLimit) return 0;
  Diagnostics check(kDiagnosticLimit);
  CheckBook(*read.book, "input", check);
  if (check.has_errors()) return 0;

  const Unpacked unpacked = UnpackFile(file, *read.book);
  Diagnostics diagnostics;
  const std::optional<std::vector<uint8_t>> rebuilt = BuildFromSource(unpacked.source, diagnostics);
  FuzzCheck(rebuilt.has_value(), "the unpacked source of a checked book builds",
            DiagnosticsText(diagnostics) + "source:\n" + unpacked.source);
  if (!unpacked.warnings.empty()) return 0;

  const std::vector<Cells> before = PageScreens(file, kPageLimit);
  const std::vector<Cells> after = PageScreens(*rebuilt, kPageLimit);
  FuzzCheck(before.size() == after.size(), "the rebuilt book has as many pages");
  for (size_t p = 0; p < before.size(); ++p) {
    if (before[p] == after[p]) continue;
    FuzzFailure("page " + std::to_string(p + 1) + " shows the same after unpack and build",
                "before:\n" + ScreenPicture::FromScreen(before[p]).Text() + "\nafter:\n" +
                    ScreenPicture::FromScreen(after[p]).Text() + "\nsource:\n" + unpacked.source);
  }
  return 0;
}

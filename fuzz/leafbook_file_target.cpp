// Fuzz target: `leafbook check`, `dump` and `unpack` on any file.
//
// Input: a whole file, taken as a program file that may carry a book. The
// reader, the check, both dumps, the unpacker and the relocation onto
// another program part must handle any bytes. A book that passes the check
// reads back after relocation with the same pages, lines and links (in a
// broken one, a text may overlap a table whose positions moved).
//
// A few hundred bytes can declare thousands of pages of 255 rows and link
// texts of 64 KiB, which the reader fills with zeros (up to what a book of
// the file's size could need); dump, unpack and relocation run only on
// books that keep less than kContentLimit bytes, so that one input stays
// well under a second.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "fuzz/book_build.h"
#include "fuzz/fuzz_check.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/program/dump.h"
#include "tools/leafbook/program/relocate.h"
#include "tools/leafbook/program/viewer_program.h"

namespace {

using namespace leafwell;

// What a book shows, apart from where it lies in the file.
bool SameContent(const RawBook& a, const RawBook& b) {
  if (a.pages.size() != b.pages.size() || a.links.size() != b.links.size()) return false;
  for (size_t p = 0; p < a.pages.size(); ++p) {
    if (a.pages[p].lines != b.pages[p].lines || a.pages[p].title != b.pages[p].title) return false;
  }
  for (size_t n = 0; n < a.links.size(); ++n) {
    if (a.links[n].text != b.links[n].text) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  FindNameRecord(file.first(ProgramPartSize(file)));
  const BookReadResult read = ReadBook(file);
  if (!read.book) return 0;
  const RawBook& book = *read.book;

  Diagnostics diagnostics(kDiagnosticLimit);
  CheckBook(book, "input", diagnostics);
  DiagnosticsText(diagnostics);
  for (size_t p = 0; p < book.pages.size(); ++p) PageLabel(book, p);
  if (ContentBytes(book) > kContentLimit) return 0;
  std::ostringstream dump;
  DumpText(book, dump);
  DumpJson(book, dump);
  UnpackFile(file, book);

  std::vector<uint8_t> moved;
  std::string error;
  if (RelocateBook(file, StandInProgram(), moved, error) && !diagnostics.has_errors()) {
    const BookReadResult again = ReadBook(moved);
    FuzzCheck(again.book.has_value(), "a relocated book is found", again.error);
    FuzzCheck(SameContent(book, *again.book), "a relocated book keeps its pages and links");
  }
  return 0;
}

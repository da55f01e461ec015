#include "fuzz/book_build.h"

#include <array>
#include <sstream>

#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/program/compiler.h"
#include "tools/leafbook/program/unpack.h"
#include "tools/leafbook/program/viewer_program.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_parser.h"

namespace leafwell {

namespace {

constexpr size_t kNameRecordAt = 4;

constexpr std::array<uint8_t, 24> MakeStandIn() {
  std::array<uint8_t, 24> program{'M', 'Z'};
  for (size_t i = 0; i < kNameRecordSize; ++i) {
    program[kNameRecordAt + i] = kDeliveredNameRecord[i];
  }
  return program;
}

constexpr std::array<uint8_t, 24> kStandIn = MakeStandIn();
constexpr char kSourceName[] = "fuzz.book";

}  // namespace

std::span<const uint8_t> StandInProgram() { return kStandIn; }

std::optional<std::vector<uint8_t>> BuildFromSource(const std::string& source,
                                                    Diagnostics& diagnostics) {
  const std::vector<SourceLine> lines = SplitSourceText(source, kSourceName, diagnostics);
  const SourceBook parsed = ParseSource(lines, kSourceName, diagnostics);
  const std::optional<CompiledBook> book = CompileBook(parsed, diagnostics);
  if (!book || diagnostics.has_errors()) return std::nullopt;
  return AssembleProgramFile(*book, kStandIn, kNameRecordAt);
}

Unpacked UnpackFile(std::span<const uint8_t> file, const RawBook& book) {
  const size_t program_size = std::min<uint64_t>(book.trailer.header_position, file.size());
  UnpackResult result =
      UnpackBook(book, NameRecordAgainst(file.first(program_size), StandInProgram()));
  return {std::move(result.source), std::move(result.warnings)};
}

size_t ContentBytes(const RawBook& book) {
  size_t bytes = 0;
  for (const RawPage& page : book.pages) {
    bytes += page.title.size() + page.line_lengths.size() + page.coded.size();
    for (const std::string& line : page.lines) bytes += line.size();
  }
  for (const RawLink& link : book.links) bytes += link.text.size();
  return bytes;
}

std::string DiagnosticsText(const Diagnostics& diagnostics) {
  std::ostringstream out;
  diagnostics.Print(out);
  return out.str();
}

}  // namespace leafwell

// The authoring tool's build and unpack as the fuzz targets run them: in
// memory, onto a small stand-in program part that holds the delivered
// NameRecord, as the viewer program does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "tools/leafbook/io/diagnostics.h"

namespace leafwell {

// The stand-in program part: a few bytes, the NameRecord, a few bytes.
std::span<const uint8_t> StandInProgram();

// Source text (UTF-8) to program file, as `leafbook build` makes it;
// nothing when the source has errors (in diagnostics).
std::optional<std::vector<uint8_t>> BuildFromSource(const std::string& source,
                                                    Diagnostics& diagnostics);

struct Unpacked {
  std::string source;
  std::vector<std::string> warnings;
};

// The book of file back to source, as `leafbook unpack` writes it, with the
// NameRecord taken over when the program part is the stand-in's.
Unpacked UnpackFile(std::span<const uint8_t> file, const RawBook& book);

// The bytes a book's model keeps: lines, coded lines, titles and link texts.
// A few hundred bytes of file can declare megabytes of them.
size_t ContentBytes(const RawBook& book);
// Above this, a target does no more than read and check a book.
inline constexpr size_t kContentLimit = size_t{256} << 10;

// Every diagnostic, one per line, for failure reports.
std::string DiagnosticsText(const Diagnostics& diagnostics);

}  // namespace leafwell

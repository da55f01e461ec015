#include "tools/leafbook/program/build_book.h"

#include <stdexcept>

#include "book/book_reader.h"
#include "book/book_writer.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/program/viewer_program.h"
#include "tools/leafbook/source/source_parser.h"

namespace leafwell {

std::vector<uint8_t> AssembleProgramFile(const CompiledBook& book,
                                         std::span<const uint8_t> program_part,
                                         size_t name_record) {
  const std::vector<uint8_t> bytes =
      WriteBook(book.layout, static_cast<uint32_t>(program_part.size()));
  // The whole file's room at once: the book is most of it.
  std::vector<uint8_t> out;
  out.reserve(program_part.size() + bytes.size());
  out.assign(program_part.begin(), program_part.end());
  PatchNameRecord(out, name_record, book.program_name, book.mouse_switch);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

bool BuildProgramFile(const std::string& source_path, std::span<const uint8_t> viewer,
                      const std::string& viewer_name, std::vector<uint8_t>& out,
                      Diagnostics& diagnostics, InputFiles* inputs) {
  return BuildProgramFromSource(ParseSourceFile(source_path, diagnostics, inputs), source_path,
                                viewer, viewer_name, out, diagnostics);
}

bool BuildProgramFromSource(const SourceBook& source, const std::string& source_path,
                            std::span<const uint8_t> viewer, const std::string& viewer_name,
                            std::vector<uint8_t>& out, Diagnostics& diagnostics,
                            const CompileOptions& options) {
  std::optional<CompiledBook> book = CompileBook(source, diagnostics, options);

  // A viewer that already carries a book gives only its program part.
  const std::span<const uint8_t> program = viewer.first(ProgramPartSize(viewer));
  const std::vector<size_t> records = FindNameRecord(program);
  if (records.size() != 1) {
    diagnostics.Error({viewer_name, 0, 0},
                      records.empty()
                          ? "the viewer program holds no NameRecord (\"HANDBOOK.EXE\", 01h, two "
                            "blanks); is it a plain viewer program?"
                          : "the viewer program holds the NameRecord pattern more than once, so "
                            "the one to patch is unknown");
  }
  if (!book || diagnostics.has_errors()) return false;
  try {
    out = AssembleProgramFile(*book, program, records[0]);
  } catch (const std::exception& refused) {
    diagnostics.Error({source_path, 0, 0},
                      std::string("the book cannot be written: ") + refused.what());
    return false;
  }
  // The book just written must pass the check that any book file gets; the
  // compiled book's memory goes to the reading.
  book.reset();
  Diagnostics written;
  const BookReadResult read = ReadBook(out);
  if (read.book) CheckBook(*read.book, source_path, written, CheckScope::kErrors);
  if (!read.book || written.has_errors()) {
    std::string reason = read.error;
    for (const Diagnostic& d : written.list()) {
      if (reason.empty() && d.severity == Severity::kError) reason = d.message;
    }
    diagnostics.Error({source_path, 0, 0}, "the written book fails its own check: " + reason);
    return false;
  }
  return true;
}

}  // namespace leafwell

#include <iostream>

#include "book/book_reader.h"
#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/output_file.h"
#include "tools/leafbook/program/unpack.h"
#include "tools/leafbook/program/viewer_program.h"

namespace leafwell {
namespace {

constexpr char kUsage[] =
    R"(Usage: leafbook unpack FILE -o SOURCE [--viewer PROGRAM] [--force] [--damaged]

Writes the book at the end of FILE as book source. Building that source
again gives the same program file when FILE was made by leafbook build on
the same viewer; for any other book within the limits it gives a book that
shows the same screens (warnings say where that cannot hold).

The NameRecord's name and mouse switch are taken over when FILE's program
part is the viewer program with only its NameRecord changed. A book that
fails its check (leafbook check) is not unpacked unless --damaged is given.

Options:
  -o SOURCE          the source file to write (- for standard output); an
                     existing file is left alone unless --force is given
  --force            replace SOURCE when it exists
  --damaged          unpack the book even when it fails its check, as it
                     lies (its damage may declare far more than it holds)
  --viewer PROGRAM   the plain viewer program to compare with: a file, or
                     terminal (the default), dos or windows as for build
  -h, --help         this text

Exit status: 0 written, 1 no book in FILE, a book that fails its check or a
file problem, 2 bad usage.
)";

}  // namespace

int UnpackCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(
      args, {{"-o", true}, {"--viewer", true}, {"--force", false}, {"--damaged", false}});
  if (line.help) return std::cout << kUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("unpack", line.error);
  if (line.positional.size() != 1) return UsageError("unpack", "give one FILE");
  if (!line.has("-o")) return UsageError("unpack", "give the source file with -o SOURCE");

  InputFiles inputs;
  std::vector<uint8_t> file;
  const std::optional<RawBook> book =
      ReadInputBook(inputs, "unpack", line.positional[0], file,
                    line.has("--damaged") ? DamagedBook::kForced : DamagedBook::kRefused);
  if (!book) return kExitInput;
  std::string error;
  std::optional<NameRecordSettings> name_record;
  std::vector<uint8_t> viewer;
  std::string viewer_error;
  if (inputs.Read(ViewerPath(line.get("--viewer")), viewer, viewer_error)) {
    const std::span<const uint8_t> program(file.data(), book->trailer.header_position);
    const std::span<const uint8_t> plain(viewer.data(), ProgramPartSize(viewer));
    name_record = NameRecordAgainst(program, plain);
  } else if (line.has("--viewer")) {
    Complain(std::cerr, "unpack", viewer_error + MissingViewerNote(line.get("--viewer")));
    return kExitInput;
  }
  const UnpackResult unpacked = UnpackBook(*book, name_record);
  for (const std::string& warning : unpacked.warnings) {
    std::cerr << FormatFileDiagnostic(Severity::kWarning, line.positional[0], warning) << '\n';
  }
  if (!WriteOutput(line.get("-o"), unpacked.source, {.replace_existing = line.has("--force")},
                   inputs, error)) {
    Complain(std::cerr, "unpack", error);
    return kExitInput;
  }
  return kExitSuccess;
}

}  // namespace leafwell

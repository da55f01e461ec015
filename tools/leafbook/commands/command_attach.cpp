#include <iostream>

#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/output_file.h"
#include "tools/leafbook/program/relocate.h"
#include "tools/leafbook/program/viewer_program.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook attach BOOKFILE --viewer PROGRAM -o OUT

Moves the book that BOOKFILE carries (a built program, or any file with a
book at its end) behind the viewer program PROGRAM and writes the result to
OUT. Every position stored in the book is moved with it. A book that PROGRAM
carries already is dropped; PROGRAM's NameRecord is kept as it is.

Options:
  --viewer PROGRAM   the viewer program to attach to: a file, or terminal,
                     dos or windows for a viewer built or installed with
                     leafbook
  -o OUT             the program file to write (replaced only on success;
                     - for standard output)
  -h, --help         this text

Exit status: 0 attached, 1 a problem with a file, 2 bad usage.
)";

}  // namespace

int AttachCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(args, {{"-o", true}, {"--viewer", true}});
  if (line.help) return std::cout << kUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("attach", line.error);
  if (line.positional.size() != 1) return UsageError("attach", "give one BOOKFILE");
  if (!line.has("--viewer")) return UsageError("attach", "give the viewer with --viewer PROGRAM");
  if (!line.has("-o")) return UsageError("attach", "give the output file with -o OUT");

  InputFiles inputs;
  std::vector<uint8_t> carrier, viewer, out;
  std::string error;
  if (!inputs.Read(line.positional[0], carrier, error)) {
    Complain(std::cerr, "attach", error);
    return kExitInput;
  }
  if (!inputs.Read(ViewerPath(line.get("--viewer")), viewer, error)) {
    Complain(std::cerr, "attach", error + MissingViewerNote(line.get("--viewer")));
    return kExitInput;
  }
  const std::span<const uint8_t> program(viewer.data(), ProgramPartSize(viewer));
  if (!RelocateBook(carrier, program, out, error)) {
    Complain(std::cerr, "attach", line.positional[0] + ": " + error);
    return kExitInput;
  }
  if (!WriteOutput(line.get("-o"), out, {.executable = true}, inputs, error)) {
    Complain(std::cerr, "attach", error);
    return kExitInput;
  }
  return kExitSuccess;
}

}  // namespace leafwell

#include <iostream>

#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/commands/markdown_options.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/output_file.h"
#include "tools/leafbook/markdown/markdown_book.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/program/viewer_program.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook build SOURCE -o OUT [--viewer PROGRAM]
       leafbook build FILE.md... -o OUT [--viewer PROGRAM] [MARKDOWN OPTIONS]

Compiles the book source SOURCE (and the files it includes), attaches the
book to the viewer program and writes the result to OUT, an executable
program that shows the book. The program's NameRecord gets the book's
fallback name and mouse switch (@book name, @book mouse).

Markdown files (.md, .markdown) are laid out first, as 'leafbook import'
does, and the source it would write is built.

Every error in the source is reported as FILE:LINE:COLUMN: message. Pages
that nothing leads to and links that share a first letter are warned about.

Options:
  -o OUT             the program file to write (replaced only on success;
                     - for standard output)
  --viewer PROGRAM   the viewer program to attach to: a file, or a viewer's
                     name: terminal (leafwell beside leafbook, the default),
                     dos or windows (built in leafbook's build tree, or
                     installed with it); a book it carries already is dropped
  -h, --help         this text

Exit status: 0 built, 1 a problem with the source or the viewer, 2 bad usage.
)";

}  // namespace

int BuildCommand(const Arguments& args) {
  const CommandLine line =
      ParseCommandLine(args, WithMarkdownOptions({{"-o", true}, {"--viewer", true}}));
  if (line.help) return std::cout << kUsage << '\n' << kMarkdownOptionsHelp, kExitSuccess;
  if (!line.error.empty()) return UsageError("build", line.error);
  const bool markdown = !line.positional.empty() && IsMarkdownName(line.positional[0]);
  if (line.positional.size() != 1 && !markdown) return UsageError("build", "give one SOURCE file");
  if (!line.has("-o")) return UsageError("build", "give the output file with -o OUT");
  MarkdownRequest request;
  request.files = line.positional;
  std::string error;
  if (!ReadMarkdownOptions(line, request, error)) return UsageError("build", error);

  const std::string viewer_path = ViewerPath(line.get("--viewer"));
  InputFiles inputs;
  std::vector<uint8_t> viewer;
  if (!inputs.Read(viewer_path, viewer, error)) {
    Complain(std::cerr, "build",
             "the viewer program: " + error + MissingViewerNote(line.get("--viewer")));
    return kExitInput;
  }
  Diagnostics diagnostics;
  std::vector<uint8_t> program;
  const bool built =
      markdown ? BuildMarkdownProgram(request, viewer, viewer_path, program, diagnostics, &inputs)
               : BuildProgramFile(line.positional[0], viewer, viewer_path, program, diagnostics,
                                  &inputs);
  diagnostics.Print(std::cerr);
  if (!built) {
    Complain(
        std::cerr, "build",
        std::to_string(diagnostics.errors()) + " error(s); " + line.get("-o") + " not written");
    return kExitInput;
  }
  if (!WriteOutput(line.get("-o"), program, {.executable = true}, inputs, error)) {
    Complain(std::cerr, "build", error);
    return kExitInput;
  }
  return kExitSuccess;
}

}  // namespace leafwell

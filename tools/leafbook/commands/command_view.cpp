#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "host/terminal/terminal_app.h"
#include "tools/leafbook/commands/book_watch.h"
#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/output_file.h"
#include "tools/leafbook/markdown/markdown_book.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/program/viewer_program.h"
#include "tools/leafbook/source/source_parser.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook view FILE [/B]
       leafbook view --watch SOURCE [/B]

Opens FILE in this terminal, as the viewer shows it: a built program or any
file that carries a book at its end, or a book source, which is built first
(onto the viewer beside leafbook; its errors and warnings are printed, and
nothing is shown when there is an error). /B selects monochrome colours.
Keys: Tab and Shift-Tab or the arrows choose a link, Enter follows it, Page
Down goes on to the next page, Page Up goes back, Esc leaves.

A Markdown file (.md, .markdown) is a source too: it is laid out as
'leafbook import' does, then built.

With --watch, SOURCE is built again whenever it (or a file it includes) is
saved, and the new book shown on the same page number where it still has
one, with the way back kept. A build that fails leaves the last good book
readable and shows its first error on the bottom row of the screen; a
build's warnings show there too.

Options:
  --watch      build and show again on every save
  -h, --help   this text

Exit status: the viewer's (0), 1 when FILE cannot be read or its source has
errors, 2 bad usage.
)";

// A file the viewer opens as it is: one that carries a book, or a program
// (which may carry none; the viewer says so). Anything else is a source.
bool IsProgramOrBook(std::span<const uint8_t> file) {
  const auto starts = [&](std::string_view magic) {
    return file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin());
  };
  return ProgramPartSize(file) < file.size() ||
         starts(
             "\x7F"
             "ELF") ||
         starts("MZ");
}

// A program file of the viewer's own that lives only while it is shown.
class ScratchProgram {
 public:
  bool Write(std::span<const uint8_t> bytes, std::string& error) {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder && *folder ? folder : "/tmp") + "/leafbook-view-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd < 0) {
      error = "cannot make a file in \"" + path_.substr(0, path_.rfind('/')) + "\"";
      path_.clear();
      return false;
    }
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    if (close(fd) != 0 || !written) {
      error = "cannot write \"" + path_ + "\"";
      return false;
    }
    return true;
  }
  ~ScratchProgram() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Builds the source at path (a book source or Markdown) onto the viewer,
// noting every file read.
WatchBuild SourceBuild(const std::string& path, const std::vector<uint8_t>& viewer,
                       const std::string& viewer_path) {
  return [=](std::vector<uint8_t>& program, Diagnostics& diagnostics,
             std::vector<InputFiles::Asked>& files) {
    InputFiles inputs;
    bool built;
    if (IsMarkdownName(path)) {
      MarkdownRequest request;
      request.files = {path};
      built = BuildMarkdownProgram(request, viewer, viewer_path, program, diagnostics, &inputs);
    } else {
      const std::vector<SourceLine> lines = ReadSourceLines(path, diagnostics, &inputs);
      built = BuildProgramFromSource(ParseSource(lines, path, diagnostics), path, viewer,
                                     viewer_path, program, diagnostics);
    }
    files = inputs.asked();
    return built;
  };
}

}  // namespace

int ViewCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(args, {{"--watch", false}});
  if (line.help) return std::cout << kUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("view", line.error);
  if (line.positional.empty()) return UsageError("view", "give the FILE to view");
  // Everything after the file is the viewer's command tail, as typed.
  std::string tail;
  for (size_t i = 1; i < line.positional.size(); ++i)
    tail += (i > 1 ? " " : "") + line.positional[i];
  const std::string& path = line.positional[0];
  InputFiles inputs;
  std::vector<uint8_t> file;
  if (!ReadInput(inputs, "view", path, file)) return kExitInput;
  std::string error;
  const bool watch = line.has("--watch");
  if (IsProgramOrBook(file)) {
    if (watch) return UsageError("view", "--watch takes a book source or Markdown, not a book");
    return RunViewerInTerminal(path.c_str(), tail.c_str());
  }

  const std::string viewer_path = DefaultViewerPath();
  std::vector<uint8_t> viewer, program;
  if (!inputs.Read(viewer_path, viewer, error)) {
    Complain(std::cerr, "view", "the viewer program: " + error);
    return kExitInput;
  }
  const WatchBuild build = SourceBuild(path, viewer, viewer_path);
  if (watch) {
    WatchedBook book(build);
    return WatchInTerminal(book, tail);
  }
  Diagnostics diagnostics;
  std::vector<InputFiles::Asked> files;
  const bool built = build(program, diagnostics, files);
  diagnostics.Print(std::cerr);
  if (!built) {
    Complain(std::cerr, "view", std::to_string(diagnostics.errors()) + " error(s) in " + path);
    return kExitInput;
  }
  ScratchProgram scratch;
  if (!scratch.Write(program, error)) {
    Complain(std::cerr, "view", error);
    return kExitInput;
  }
  return RunViewerInTerminal(scratch.path().c_str(), tail.c_str());
}

}  // namespace leafwell

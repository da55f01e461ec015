#include <iostream>

#include "book/book_reader.h"
#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/message_text.h"
#include "tools/leafbook/program/book_check.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook check FILE

Reads the book at the end of FILE (a built program, or any file that carries
a book) and reports every breach of the format's limits: the page count,
link numbers and targets, window sizes and positions (with the shadow) on
the 80 x 25 screen, link placement, line lengths, reads past the end of the
file and regions that do not abut. It also warns about pages that no link
and no next-page step reaches from page 1, and about links on one page that
share a first letter.

Options:
  -h, --help   this text

Exit status: 0 no errors (warnings allowed), 1 errors or no book, 2 bad usage.
)";

}  // namespace

int CheckCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(args, {});
  if (line.help) return std::cout << kUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("check", line.error);
  if (line.positional.size() != 1) return UsageError("check", "give one FILE");
  const std::string& path = line.positional[0];

  InputFiles inputs;
  std::vector<uint8_t> file;
  const std::optional<RawBook> book = ReadInputBook(inputs, "check", path, file);
  if (!book) return kExitInput;
  Diagnostics diagnostics(kDiagnosticLimit);
  CheckBook(*book, path, diagnostics);
  diagnostics.Print(std::cerr);
  std::cout << VisibleText(path) << ": " << book->pages.size() << " pages, " << book->links.size()
            << " links; " << diagnostics.errors() << " error(s), " << diagnostics.warnings()
            << " warning(s)\n";
  return diagnostics.has_errors() ? kExitInput : kExitSuccess;
}

}  // namespace leafwell

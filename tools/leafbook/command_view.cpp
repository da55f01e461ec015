#include <unistd.h>

#include <iostream>

#include "host/terminal/terminal_app.h"
#include "tools/leafbook/cli.h"
#include "tools/leafbook/commands.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook view FILE [/B]

Opens the book in FILE (a built program, or any file that carries a book at
its end) in this terminal, as the viewer shows it. /B selects monochrome
colours. Keys: Tab and Shift-Tab or the arrows choose a link, Enter follows
it, Page Down goes on to the next page, Page Up goes back, Esc leaves.

Options:
  -h, --help   this text

Exit status: the viewer's (0), 1 when FILE cannot be read, 2 bad usage.
)";

}  // namespace

int ViewCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(args, {});
  if (line.help) return std::cout << kUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("view", line.error);
  if (line.positional.empty()) return UsageError("view", "give the FILE to view");
  // Everything after the file is the viewer's command tail, as typed.
  std::string tail;
  for (size_t i = 1; i < line.positional.size(); ++i)
    tail += (i > 1 ? " " : "") + line.positional[i];
  if (access(line.positional[0].c_str(), R_OK) != 0) {
    Complain(std::cerr, "view", "cannot read \"" + line.positional[0] + "\"");
    return kExitInput;
  }
  return RunViewerInTerminal(line.positional[0], tail);
}

}  // namespace leafwell

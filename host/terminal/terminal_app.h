// Runs the viewer on the simulated PC, presented on the terminal the program
// runs in: the program file holds the book, the command tail is what was
// typed after the program's name. Returns the program's exit code.
#pragma once

#include "host/terminal/terminal_session.h"
#include "pc/simulated/simulated_pc.h"

namespace leafwell {

// Without a controlling terminal the title lines are printed and the run
// ends (exit code 0); on a terminal that cannot address the cursor a
// message says so and the exit code is 1.
int RunViewerInTerminal(const char* program_file, const char* command_tail);

// Prepares a run in this terminal (standard files kept open) and says what
// it gets: the session's rendering as the terminal and the environment ask
// (UTF-8, colours, a screen dump), and the PC's configuration (a monochrome
// adapter where there are no colours).
struct TerminalRunSettings {
  SessionOptions session;
  MachineConfig machine;
};
TerminalRunSettings TerminalSettings(const char* program_file, const char* command_tail);

// Whether a locale name (null for none) encodes characters in UTF-8: its
// character set is what follows the dot ("en_GB.UTF-8", "C.utf8"), or the
// whole name ("UTF-8"). Taken from the name rather than by loading the
// locale, which costs start-up time and fails where the locale is not
// installed although the terminal still speaks UTF-8.
bool LocaleIsUtf8(const char* name);

// Whether the terminal that TERM names (null for unset) can address the
// cursor: every one but "dumb", and an empty or missing name.
bool TerminalCanAddressCursor(const char* term);

// Whether the program file ends in a book's trailer: false for the plain
// viewer, which then answers --help and --version itself.
bool ProgramHasBook(const char* program_file);

}  // namespace leafwell

// Runs the viewer on the simulated PC, presented on the terminal the program
// runs in: the program file holds the book, the command tail is what was
// typed after the program's name. Returns the program's exit code.
#pragma once

namespace leafwell {

int RunViewerInTerminal(const char* program_file, const char* command_tail);

// Whether a locale name (null for none) encodes characters in UTF-8: its
// character set is what follows the dot ("en_GB.UTF-8", "C.utf8"), or the
// whole name ("UTF-8"). Taken from the name rather than by loading the
// locale, which costs start-up time and fails where the locale is not
// installed although the terminal still speaks UTF-8.
bool LocaleIsUtf8(const char* name);

}  // namespace leafwell

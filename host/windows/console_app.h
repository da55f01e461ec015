// Runs the viewer on the simulated PC, presented in the Windows console the
// program runs in: the program file holds the book (a UTF-8 path), the
// command tail is what was typed after the program's name, as PC bytes.
// Returns the program's exit code.
#pragma once

namespace leafwell {

int RunViewerInConsole(const char* program_file, const char* command_tail);

}  // namespace leafwell

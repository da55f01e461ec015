// Runs the viewer on the simulated PC, presented in the Windows console the
// program runs in: the program file holds the book (a UTF-8 path), the
// command tail is what was typed after the program's name, as PC bytes.
// Returns the program's exit code.
#pragma once

#include <string>

namespace leafwell {

int RunViewerInConsole(const std::string& program_file, const std::string& command_tail);

}  // namespace leafwell

// Runs the viewer on the simulated PC, presented on the terminal the program
// runs in: the program file holds the book, the command tail is what was
// typed after the program's name. Returns the program's exit code.
#pragma once

#include <string>

namespace leafwell {

int RunViewerInTerminal(const std::string& program_file, const std::string& command_tail);

}  // namespace leafwell

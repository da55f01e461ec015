// The leafbook commands. Each takes the arguments after its name and
// returns the exit status: 0 success, 1 a problem with the input, 2 bad
// usage.
#pragma once

#include <string>
#include <vector>

namespace leafwell {

using Arguments = std::vector<std::string>;

int BuildCommand(const Arguments& args);
int AttachCommand(const Arguments& args);
int CheckCommand(const Arguments& args);
int DumpCommand(const Arguments& args);
int UnpackCommand(const Arguments& args);
int RenderCommand(const Arguments& args);
int ViewCommand(const Arguments& args);
int ExportCommand(const Arguments& args);
int ImportCommand(const Arguments& args);

}  // namespace leafwell

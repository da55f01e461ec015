// A private X display for the windowed DOSBox runs: Xvfb on a display
// number it picks itself (-displayfd), so that tests running side by side
// never share one; ended by its PID with the object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/dos/child_process.h"

namespace leafwell::dos {

// Empty when Xvfb and xdotool are on PATH, else what is missing.
std::string MissingXTools();

class XDisplay {
 public:
  // Throws std::runtime_error when Xvfb does not come up within seconds;
  // its log goes to log_file.
  explicit XDisplay(const std::filesystem::path& log_file);

  // ":N"
  const std::string& name() const { return name_; }
  // This process's environment with DISPLAY set to this display and no SDL
  // settings.
  std::vector<std::string> Environment() const;

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
};

}  // namespace leafwell::dos

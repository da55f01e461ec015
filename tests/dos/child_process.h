// The processes the DOS tests start (DOSBox, Xvfb, xdotool, leafbook): each
// from an argument list, never through a shell, each ended by its own PID
// within a bounded time, so that no test can hang on one, and each killed
// by the system should the test process end first.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace leafwell::dos {

struct ProcessSpec {
  std::vector<std::string> arguments;  // the program (looked up on PATH) and its arguments
  // The whole environment; empty: this process's own.
  std::vector<std::string> environment;
  std::filesystem::path output;     // standard output and error; empty: /dev/null
  std::filesystem::path directory;  // where it runs; empty: here
  int pass_descriptor = -1;         // handed to the child as descriptor 3 (it is not 3 itself)
};

class ChildProcess {
 public:
  // Throws std::runtime_error when the program cannot be started.
  explicit ChildProcess(const ProcessSpec& launch);
  // Ends it if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool ended() const { return pid_ < 0; }
  // Waits at most the timeout for the process to end; its exit status
  // (128 + the signal when a signal ended it), nothing if it still runs.
  std::optional<int> WaitFor(std::chrono::milliseconds timeout);
  // SIGTERM, then SIGKILL after the grace time; waits for it either way.
  void End(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

struct CommandResult {
  bool timed_out = false;
  int status = -1;
  std::string output;  // standard output and error
};

// Runs a short command to its end (ended by its PID after the timeout) and
// collects what it writes.
CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds timeout);

// The program's full path when it is on PATH.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

// This process's environment without the entries whose names begin with one
// of the prefixes ("SDL_", "DISPLAY=").
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes);

}  // namespace leafwell::dos

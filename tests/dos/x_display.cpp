#include "tests/dos/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace leafwell::dos {

namespace {

constexpr std::chrono::milliseconds kStartTime{10000};

// Reads the display number Xvfb writes once it accepts clients; empty if it
// did not within the time.
std::string ReadDisplayNumber(int descriptor, ChildProcess& server) {
  const auto deadline = std::chrono::steady_clock::now() + kStartTime;
  std::string number;
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || server.WaitFor(std::chrono::milliseconds(0))) return "";
    pollfd readable{descriptor, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(std::min<long>(left.count(), 100))) <= 0) continue;
    char c = 0;
    if (read(descriptor, &c, 1) != 1) return "";
    number += c;
  }
  number.pop_back();
  return number;
}

}  // namespace

std::string MissingXTools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!FindProgram(tool)) missing += std::string(missing.empty() ? "" : " and ") + tool;
  }
  return missing.empty() ? "" : missing + " not found on PATH";
}

XDisplay::XDisplay(const std::filesystem::path& log_file) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  // Descriptor 3 is where the child finds it; the pipe's own end must be
  // another one.
  const int write_end = fcntl(pipe_ends[1], F_DUPFD_CLOEXEC, 10);
  close(pipe_ends[1]);
  ProcessSpec launch;
  launch.arguments = {"Xvfb",       "-displayfd", "3",   "-screen", "0",
                      "800x600x24", "-nolisten",  "tcp", "-noreset"};
  launch.output = log_file;
  launch.pass_descriptor = write_end;
  try {
    server_ = std::make_unique<ChildProcess>(launch);
  } catch (...) {
    close(pipe_ends[0]);
    close(write_end);
    throw;
  }
  close(write_end);
  const std::string number = ReadDisplayNumber(pipe_ends[0], *server_);
  close(pipe_ends[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start; see " + log_file.string());
  name_ = ":" + number;
}

std::vector<std::string> XDisplay::Environment() const {
  std::vector<std::string> environment = EnvironmentWithout({"SDL_", "DISPLAY=", "XAUTHORITY="});
  environment.push_back("DISPLAY=" + name_);
  return environment;
}

}  // namespace leafwell::dos

// A Windows program run under wine, headless, in a tmux pane of its own:
// a private tmux server (its own socket, ended with the test) and a private
// wine prefix in the Windows build folder, so that nothing of another
// session's is touched. The pane is read as text and driven by tmux keys.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace leafwell::windows_test {

// The Windows build folder (build-windows/ beside the sources).
std::filesystem::path WindowsBuild();
// Why the programs cannot run here (no LEAFWELL.EXE, no wine, no tmux), or
// nothing when they can.
std::optional<std::string> Unavailable();

// Runs a program to its end; its standard output and error, and its exit
// status in status.
std::string RunCommand(const std::vector<std::string>& arguments, int& status);

class WineConsole {
 public:
  // Starts `wine program arguments` in an 80 x 25 pane (columns x rows),
  // in directory; standard output goes to stdout_file when one is given.
  WineConsole(const std::filesystem::path& program, const std::string& arguments,
              const std::filesystem::path& directory, const std::filesystem::path& stdout_file = {},
              int columns = 80, int rows = 25);
  ~WineConsole();
  WineConsole(const WineConsole&) = delete;
  WineConsole& operator=(const WineConsole&) = delete;

  // The pane's text, one line per row.
  std::string Screen();
  // The pane's colours as PC attribute bytes, a line of two hex digits per
  // cell for each row (the second part of `leafbook render --format
  // cells`): the 16 terminal colours wine's console writes for the cells'
  // attributes, turned back (default foreground 7, default background 0).
  std::string Attributes();
  // Polls the pane's attributes until they are expected; the last seen
  // otherwise.
  std::string WaitForAttributes(const std::string& expected,
                                std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Polls the pane until it shows expected; the last text seen otherwise.
  std::string WaitForScreen(const std::string& expected,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Keys as tmux names them (Tab, Enter, PPage, Escape, C-c).
  void SendKeys(const std::vector<std::string>& keys);
  // The program's exit code once it has ended within the timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::vector<std::string> Tmux(std::vector<std::string> arguments) const;
  // Waits (10 s at most) until the pane's terminal echoes no more keys.
  void WaitUntilKeysAreTaken();
  // Reads the pane until it gives expected or the time is up; the last
  // reading.
  std::string Poll(std::string (WineConsole::*read)(), const std::string& expected,
                   std::chrono::milliseconds timeout);

  std::string socket_;
  int columns_;
  std::filesystem::path exit_file_;
  bool keys_taken_ = false;
};

}  // namespace leafwell::windows_test

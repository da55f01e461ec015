#include "wine_console.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace leafwell::windows_test {
namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Single-quoted for the shell tmux runs the pane's command with.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

fs::path Prefix() { return WindowsBuild() / "wine"; }

std::string WineEnvironment() {
  return "WINEPREFIX=" + Quoted(Prefix().string()) + " WINEDEBUG=-all ";
}

// The prefix made (5-9 s the first time) before any pane shows wine's
// messages about it: the viewer run without a console prints its lines
// and ends.
void PreparePrefix() {
  static const bool prepared = [] {
    int status = 0;
    RunCommand({"sh", "-c",
                WineEnvironment() + "wine " + Quoted((WindowsBuild() / "LEAFWELL.EXE").string()) +
                    " </dev/null >/dev/null 2>&1"},
               status);
    return true;
  }();
  (void)prepared;
}

}  // namespace

fs::path WindowsBuild() { return fs::path(LEAFWELL_SOURCE_DIR) / "build-windows"; }

std::optional<std::string> Unavailable() {
  if (!fs::exists(WindowsBuild() / "LEAFWELL.EXE")) {
    return "no build-windows/LEAFWELL.EXE (scripts/build-windows builds it)";
  }
  if (!OnPath("wine")) return "no wine";
  if (!OnPath("tmux")) return "no tmux";
  return std::nullopt;
}

std::string RunCommand(const std::vector<std::string>& arguments, int& status) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    dup2(pipe_ends[1], STDERR_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_ends[0]);
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return output;
}

WineConsole::WineConsole(const fs::path& program, const std::string& arguments,
                         const fs::path& directory, const fs::path& stdout_file, int columns,
                         int rows)
    : socket_("leafwell-windows-test-" + std::to_string(getpid())),
      columns_(columns),
      exit_file_(directory / ".exit-code") {
  PreparePrefix();
  fs::remove(exit_file_);
  std::string command = "cd " + Quoted(directory.string()) + " && " + WineEnvironment() + "wine " +
                        Quoted(program.string()) + " " + arguments;
  if (!stdout_file.empty()) command += " >" + Quoted(stdout_file.string());
  // The pane stays open after the program, so its last screen can be read.
  command += "; echo $? >" + Quoted(exit_file_.string()) + "; exec sleep 600";
  Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
        std::to_string(rows), command});
}

WineConsole::~WineConsole() { Tmux({"kill-server"}); }

std::vector<std::string> WineConsole::Tmux(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_});
  int status = 0;
  const std::string output = RunCommand(arguments, status);
  std::vector<std::string> lines;
  std::stringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string WineConsole::Screen() {
  std::string text;
  for (const std::string& line : Tmux({"capture-pane", "-p"})) text += line + "\n";
  return text;
}

std::string WineConsole::Poll(std::string (WineConsole::*read)(), const std::string& expected,
                              std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::string seen;
  while (std::chrono::steady_clock::now() < end) {
    seen = (this->*read)();
    if (seen == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return seen;
}

std::string WineConsole::WaitForScreen(const std::string& expected,
                                       std::chrono::milliseconds timeout) {
  return Poll(&WineConsole::Screen, expected, timeout);
}

namespace {

// A terminal colour (red 1, green 2, blue 4) as the PC's (blue 1, green 2,
// red 4).
int PcColour(int ansi) { return (ansi & 2) | (ansi & 1) << 2 | (ansi & 4) >> 2; }

// Applies the parameters of one SGR sequence to the colours.
void ApplySgr(const std::string& parameters, int& foreground, int& background) {
  std::stringstream in(parameters.empty() ? "0" : parameters);
  for (std::string item; std::getline(in, item, ';');) {
    const int n = item.empty() ? 0 : std::stoi(item);
    if (n == 0) foreground = 7, background = 0;
    if (n >= 30 && n <= 37) foreground = PcColour(n - 30);
    if (n >= 90 && n <= 97) foreground = PcColour(n - 90) | 8;
    if (n == 39) foreground = 7;
    if (n >= 40 && n <= 47) background = PcColour(n - 40);
    if (n >= 100 && n <= 107) background = PcColour(n - 100) | 8;
    if (n == 49) background = 0;
  }
}

}  // namespace

std::string WineConsole::Attributes() {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  int foreground = 7, background = 0;
  for (const std::string& line : Tmux({"capture-pane", "-p", "-e"})) {
    std::string row;
    int cells = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const size_t end = line.find_first_of("ABCDEFGHJKSTfhlmsu", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), foreground, background);
        i = end;
        continue;
      }
      if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;  // UTF-8 continuation
      const int attribute = background << 4 | foreground;
      row += kHex[attribute >> 4];
      row += kHex[attribute & 15];
      ++cells;
    }
    // Blanks the pane left out at the end of the row keep the last colours.
    for (; cells < columns_; ++cells) {
      const int attribute = background << 4 | foreground;
      row += kHex[attribute >> 4];
      row += kHex[attribute & 15];
    }
    out += row + "\n";
  }
  return out;
}

std::string WineConsole::WaitForAttributes(const std::string& expected,
                                           std::chrono::milliseconds timeout) {
  return Poll(&WineConsole::Attributes, expected, timeout);
}

void WineConsole::SendKeys(const std::vector<std::string>& keys) {
  if (!keys_taken_) WaitUntilKeysAreTaken();
  for (const std::string& key : keys) Tmux({"send-keys", key});
}

void WineConsole::WaitUntilKeysAreTaken() {
  // Wine's console switches the pane's terminal out of line mode only some
  // time after the first screen; keys typed before would be echoed onto
  // the pane by the terminal itself. The terminal's own modes tell.
  const std::vector<std::string> tty = Tmux({"display-message", "-p", "#{pane_tty}"});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const int fd = tty.empty() ? -1 : open(tty[0].c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  while (fd >= 0 && std::chrono::steady_clock::now() < end) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0 || (modes.c_lflag & (ECHO | ICANON)) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (fd >= 0) close(fd);
  keys_taken_ = true;
}

std::optional<int> WineConsole::WaitForExit(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(exit_file_);
    int code;
    if (in >> code) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

}  // namespace leafwell::windows_test

// Runs a program on a pseudo-terminal whose other end is an emulated
// terminal, as a shell would: a session of its own, the program in the
// foreground process group, stops and ends reported. Children are killed by
// their process ids when the object goes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "emulated_terminal.h"

namespace leafwell {

struct SpawnOptions {
  std::vector<std::string> args;  // args[0] is the program
  std::vector<std::string> env;   // added to a small base environment
  int rows = 25, columns = 80;
  int stdout_fd = -1;  // -1: the terminal
  bool ignore_hangup = false;
  bool close_standard_files = false;  // started with 0, 1 and 2 closed
  // Standard files on the terminal other than read-write ones: input the
  // terminal's master side; or input read-only, error output write-only
  // (standard output as stdout_fd says, write-only on the terminal at -1).
  enum class OtherStandardFiles { kNone, kMasterAsInput, kOneWayOnly };
  OtherStandardFiles other_standard_files = OtherStandardFiles::kNone;
  bool alternate_screen = true;  // false: the terminal has none
};

// The environment every test program gets: TERM, a UTF-8 locale, PATH, and
// the sanitizers' options when set.
std::vector<std::string> BaseEnvironment(const std::vector<std::string>& extra);

class PtyProgram {
 public:
  explicit PtyProgram(const SpawnOptions& options);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  EmulatedTerminal& terminal() { return terminal_; }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  // The terminal's modes before the program ran.
  const termios& initial_modes() const { return initial_; }
  termios modes() const;

  void Send(std::string_view bytes);
  // Feeds the program's output to the terminal until done() holds; false
  // after timeout_ms.
  bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);
  // Waits for the program to stop or end; status as waitpid reports it.
  bool WaitStatus(int& status, int timeout_ms = 5000);
  void Resize(int rows, int columns);
  // Hangs the terminal up, as closing its window does.
  void Close();

 private:
  void Pump(int timeout_ms);

  EmulatedTerminal terminal_;
  int master_ = -1;
  int status_pipe_ = -1;
  pid_t leader_ = -1;  // the session leader standing in for a shell
  pid_t pid_ = -1;     // the program
  bool ended_ = false;
  std::vector<int> statuses_;
  std::string output_;
  termios initial_{};
};

struct PlainRun {
  int status = 0;
  std::string out, err;
};

// Runs a program in a new session without any terminal, standard input
// empty; collects standard output and standard error.
PlainRun RunWithoutTerminal(const std::vector<std::string>& args,
                            const std::vector<std::string>& env);

// Whether the process is inside a write system call (blocked there, when
// asked twice a moment apart).
bool InWrite(pid_t pid);

// Equal terminal modes, as stty -a would show them.
bool SameModes(const termios& a, const termios& b);

}  // namespace leafwell

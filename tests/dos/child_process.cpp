/*
 * Starts programs by fork and exec, waits for them and turns their end into a status number.
 * ChildProcess and RunCommand both start theirs through Spawn, which throws when the child reports
 * an exec error. ChildProcess then keeps the PID and polls it, while RunCommand reads the child's
 * output from a pipe and reaps the child before it returns. ChildProcess sets its PID to -1 once
 * waitpid has collected the process, so that no later signal can reach a reused number.
 */
#include "tests/dos/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves it to the program to declare this; it is what a child gets when no environment is
// given.
extern char** environ;

namespace leafwell::dos {

namespace {

using Clock = std::chrono::steady_clock;

// Follows the shell's convention: a process ended by SIGKILL, signal 9, gives 137.
int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// The child's side between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeChild(pid_t parent, int report, int output, const char* output_path,
                              int pass, const char* directory, char** argv, char** envp) {
  // Ended with the test process, however that ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before prctl took effect, and then no signal would come; a changed
  // parent PID reveals that.
  if (getppid() != parent) _exit(127);
  const int input = open("/dev/null", O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0) _exit(127);
  if (output < 0) output = open(output_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // A copy made by dup2 does not inherit close-on-exec, so descriptors 1 and 2 stay open across
  // exec although the original closes.
  if (output < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(127);
  if (pass >= 0 && dup2(pass, 3) < 0) _exit(127);
  if (directory[0] != 0 && chdir(directory) != 0) _exit(127);
  execvpe(argv[0], argv, envp);
  // Reached only when exec has failed. errno is saved at once, before another call can change it.
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

pid_t Spawn(const ProcessSpec& launch, int output_descriptor) {
  // dup2 of 3 onto itself would do nothing and leave a close-on-exec flag in place.
  if (launch.pass_descriptor == 3) throw std::invalid_argument("descriptor 3 cannot be passed on");
  // exec wants writable, null-terminated pointer arrays. They are built from copies before the
  // fork, because allocating memory between fork and exec is not safe if another thread held the
  // allocator's lock.
  std::vector<std::string> arguments = launch.arguments;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = launch.environment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string output = launch.output.empty() ? "/dev/null" : launch.output.string();
  const std::string directory = launch.directory.string();

  // exec closes the report pipe; an errno on it says exec failed.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    BecomeChild(parent, report[1], output_descriptor, output.c_str(), launch.pass_descriptor,
                directory.c_str(), argv.data(), launch.environment.empty() ? environ : envp.data());
  }
  // The parent's own write end must go first, or the read below would never see end of file. That
  // read blocks until exec closes the pipe (0 bytes: started) or the child sends its errno (a
  // whole int: failed).
  close(report[1]);
  int error = 0;
  const bool failed = pid < 0 || read(report[0], &error, sizeof error) == sizeof error;
  close(report[0]);
  if (failed) {
    // Reaps the child that could not run the program, so that no zombie stays behind.
    if (pid > 0) waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot start " + launch.arguments.front());
  }
  return pid;
}

}  // namespace

ChildProcess::ChildProcess(const ProcessSpec& launch) : pid_(Spawn(launch, -1)) {}

ChildProcess::~ChildProcess() {
  if (!ended()) End();
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  // Once collected, a process cannot be waited for again, so later calls answer with the stored
  // status.
  if (ended()) return status_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int wait_status = 0;
    if (waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = StatusOf(wait_status);
      return status_;
    }
    // Checked after waitpid, so even a timeout of zero looks at the process once.
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::End(std::chrono::milliseconds grace) {
  if (ended()) return;
  kill(pid_, SIGTERM);
  if (WaitFor(grace)) return;
  // SIGKILL cannot be caught or ignored, so the wait that follows needs no time limit of its own.
  kill(pid_, SIGKILL);
  int wait_status = 0;
  waitpid(pid_, &wait_status, 0);
  pid_ = -1;
  status_ = StatusOf(wait_status);
}

CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds timeout) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  ProcessSpec launch;
  launch.arguments = arguments;
  launch.environment = environment;
  pid_t pid = -1;
  try {
    pid = Spawn(launch, pipe_ends[1]);
  } catch (...) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    throw;
  }
  // With this end still open here, the loop would never see end of file when the child finishes.
  close(pipe_ends[1]);

  CommandResult result;
  const auto deadline = Clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    pollfd readable{pipe_ends[0], POLLIN, 0};
    // A timeout or an interrupting signal leads back to the deadline check at the top, which
    // decides whether to go on.
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_ends[0]);
  int wait_status = 0;
  // End of file only says that the output was closed; the child may still be running. Waiting for
  // its end shares the deadline with the reading, so the timeout covers both together.
  while (!result.timed_out && waitpid(pid, &wait_status, WNOHANG) != pid) {
    if (Clock::now() >= deadline) {
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (result.timed_out) {
    kill(pid, SIGKILL);
    waitpid(pid, &wait_status, 0);
  }
  result.status = StatusOf(wait_status);
  return result;
}

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // A shell takes an empty PATH entry as the current directory; here it is passed over.
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool dropped = false;
    // Compared with the whole NAME=value entry: "DISPLAY=" drops that one variable, "SDL_" every
    // variable whose name begins so.
    for (const std::string& prefix : prefixes) dropped = dropped || text.starts_with(prefix);
    if (!dropped) environment.emplace_back(text);
  }
  return environment;
}

}  // namespace leafwell::dos

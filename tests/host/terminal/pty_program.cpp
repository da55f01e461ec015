#include "pty_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace leafwell {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void Exec(std::vector<std::string> args, std::vector<std::string> env) {
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::vector<std::string> BaseEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (const std::string& e : extra) {
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& old) { return old.rfind(name, 0) == 0; });
    env.push_back(e);
  }
  return env;
}

bool InWrite(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
  FILE* file = fopen(path, "r");
  if (file == nullptr) return false;
  long number = -1;
  const bool read = fscanf(file, "%ld", &number) == 1;
  fclose(file);
  return read && number == 1;  // write, on x86-64
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

PtyProgram::PtyProgram(const SpawnOptions& options)
    : terminal_(options.rows, options.columns, true, options.alternate_screen) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ptsname(master_);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  ioctl(master_, TIOCSWINSZ, &size);
  tcgetattr(master_, &initial_);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");

  std::vector<std::string> env = BaseEnvironment(options.env);
  leader_ = fork();
  if (leader_ == 0) {
    // The session leader: owns the terminal, puts the program in the
    // foreground and reports each change of its state.
    close(pipe_fds[0]);
    const bool master_input =
        options.other_standard_files == SpawnOptions::OtherStandardFiles::kMasterAsInput;
    const int master_copy = master_input ? dup(master_) : -1;  // for the program alone
    close(master_);  // else the terminal could never be hung up
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);
    ioctl(slave, TIOCSCTTY, 0);
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(slave, getpid());
      signal(SIGTTOU, SIG_DFL);
      if (options.ignore_hangup) signal(SIGHUP, SIG_IGN);
      dup2(slave, 0);
      dup2(options.stdout_fd >= 0 ? options.stdout_fd : slave, 1);
      dup2(slave, 2);
      if (master_input) {
        dup2(master_copy, 0);
        close(master_copy);
      }
      if (options.other_standard_files == SpawnOptions::OtherStandardFiles::kOneWayOnly) {
        dup2(open(slave_name.c_str(), O_RDONLY), 0);
        if (options.stdout_fd < 0) dup2(open(slave_name.c_str(), O_WRONLY), 1);
        dup2(open(slave_name.c_str(), O_WRONLY), 2);
      }
      if (options.close_standard_files) {
        for (int fd = 0; fd <= 2; ++fd) close(fd);
      }
      Exec(options.args, env);
    }
    if (master_copy >= 0) close(master_copy);
    setpgid(child, child);
    signal(SIGHUP, SIG_IGN);
    [[maybe_unused]] ssize_t n = write(pipe_fds[1], &child, sizeof child);
    for (;;) {
      int status = 0;
      if (waitpid(child, &status, WUNTRACED | WCONTINUED) < 0) _exit(1);
      n = write(pipe_fds[1], &status, sizeof status);
      if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
  }
  close(pipe_fds[1]);
  status_pipe_ = pipe_fds[0];
  if (read(status_pipe_, &pid_, sizeof pid_) != sizeof pid_) throw std::runtime_error("no child");
}

PtyProgram::~PtyProgram() {
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    kill(pid_, SIGCONT);
  }
  if (leader_ > 0) waitpid(leader_, nullptr, 0);
  if (master_ >= 0) close(master_);
  if (status_pipe_ >= 0) close(status_pipe_);
}

termios PtyProgram::modes() const {
  termios now{};
  tcgetattr(master_, &now);
  return now;
}

void PtyProgram::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PtyProgram::Pump(int timeout_ms) {
  pollfd fds[2] = {{status_pipe_, POLLIN, 0}, {master_, POLLIN, 0}};
  if (poll(fds, master_ >= 0 ? 2 : 1, timeout_ms) <= 0) return;
  if (fds[0].revents & POLLIN) {
    int status = 0;
    if (read(status_pipe_, &status, sizeof status) == sizeof status) {
      statuses_.push_back(status);
      if (WIFEXITED(status) || WIFSIGNALED(status)) ended_ = true;
    }
  }
  if (master_ >= 0 && (fds[1].revents & POLLIN)) {
    char buffer[8192];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<size_t>(n));
      terminal_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
  }
}

bool PtyProgram::PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    Pump(std::min(20, Remaining(deadline)));
  }
  return true;
}

bool PtyProgram::WaitStatus(int& status, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (statuses_.empty()) {
    if (Clock::now() >= deadline) return false;
    Pump(std::min(20, Remaining(deadline)));
  }
  status = statuses_.front();
  statuses_.erase(statuses_.begin());
  // Whatever the program wrote before it stopped or ended.
  for (int i = 0; i < 5 && master_ >= 0; ++i) Pump(10);
  return true;
}

void PtyProgram::Resize(int rows, int columns) {
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  terminal_.Resize(rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void PtyProgram::Close() {
  close(master_);
  master_ = -1;
}

PlainRun RunWithoutTerminal(const std::vector<std::string>& args,
                            const std::vector<std::string>& env) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> full_env = BaseEnvironment(env);
  const pid_t child = fork();
  if (child == 0) {
    setsid();  // a new session has no controlling terminal
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    Exec(args, full_env);
  }
  close(out[1]);
  close(err[1]);
  PlainRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_pipes = 2;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (open_pipes > 0 && Clock::now() < deadline) {
    if (poll(fds, 2, Remaining(deadline)) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      } else {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  if (open_pipes > 0) kill(child, SIGKILL);
  waitpid(child, &run.status, 0);
  return run;
}

}  // namespace leafwell

#include "tests/dos/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace leafwell::dos {

namespace {

using Clock = std::chrono::steady_clock;

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

pid_t Spawn(const ProcessSpec& spec, int output_descriptor) {
  if (spec.pass_descriptor == 3) throw std::invalid_argument("descriptor 3 cannot be passed on");
  std::vector<std::string> arguments = spec.arguments;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = spec.environment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output_descriptor >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output_descriptor, 1);
    posix_spawn_file_actions_adddup2(&actions, output_descriptor, 2);
  } else {
    const std::string output = spec.output.empty() ? "/dev/null" : spec.output.string();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (spec.pass_descriptor >= 0)
    posix_spawn_file_actions_adddup2(&actions, spec.pass_descriptor, 3);
  if (!spec.directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, spec.directory.c_str());
  }
  // Its own process group, so that a terminal's signals meant for the test
  // runner do not reach it and the runner's ending of it is the only one.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(),
                                 spec.environment.empty() ? environ : envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + spec.arguments.front());
  return pid;
}

}  // namespace

ChildProcess::ChildProcess(const ProcessSpec& spec) : pid_(Spawn(spec, -1)) {}

ChildProcess::~ChildProcess() {
  if (!ended()) End();
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  if (ended()) return status_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int wait_status = 0;
    if (waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = StatusOf(wait_status);
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::End(std::chrono::milliseconds grace) {
  if (ended()) return;
  kill(pid_, SIGTERM);
  if (WaitFor(grace)) return;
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
  ProcessSpec spec;
  spec.arguments = arguments;
  spec.environment = environment;
  pid_t pid = -1;
  try {
    pid = Spawn(spec, pipe_ends[1]);
  } catch (...) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    throw;
  }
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
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_ends[0]);
  int wait_status = 0;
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
    for (const std::string& prefix : prefixes) dropped = dropped || text.starts_with(prefix);
    if (!dropped) environment.emplace_back(text);
  }
  return environment;
}

}  // namespace leafwell::dos

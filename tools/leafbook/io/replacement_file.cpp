#include "tools/leafbook/io/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace leafwell {
namespace {

constexpr char kMarker[] = ".leafbook-tmp.";
constexpr int kCleanedSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kCleanedSignals / sizeof kCleanedSignals[0];

// What the signal handler needs, set only while the signals are blocked.
int g_directory = -1;
char g_name[NAME_MAX + 1];
volatile sig_atomic_t g_armed = 0;
struct sigaction g_previous[kSignalCount];
bool g_replaced[kSignalCount];

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (g_armed) unlinkat(g_directory, g_name, 0);
  // End as the signal would have ended the command: its default action
  // takes the signal once this handler returns.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

// Holds SIGTERM, SIGINT and SIGHUP back while the file and the handler's
// record of it change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCleanedSignals) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// A signal the user has set to be ignored (nohup) stays ignored: it cannot
// end the command, so nothing needs cleaning after it.
void InstallHandlers() {
  for (int k = 0; k < kSignalCount; ++k) {
    sigaction(kCleanedSignals[k], nullptr, &g_previous[k]);
    g_replaced[k] = g_previous[k].sa_handler != SIG_IGN;
    if (!g_replaced[k]) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : kCleanedSignals) sigaddset(&action.sa_mask, signal);
    sigaction(kCleanedSignals[k], &action, nullptr);
  }
}

void RestoreHandlers() {
  for (int k = 0; k < kSignalCount; ++k) {
    if (g_replaced[k]) sigaction(kCleanedSignals[k], &g_previous[k], nullptr);
  }
}

// The PID in a temporary file's name: digits as TemporaryName writes them.
std::optional<pid_t> ParsePid(std::string_view digits) {
  if (digits.empty() || digits.size() > 10 || digits[0] == '0') return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT_MAX) return std::nullopt;
  return static_cast<pid_t>(value);
}

// Whether the process that made a temporary file has ended. This process's
// own PID is on a file of an earlier run that had the same PID, since no
// temporary file of this run exists while the sweep looks.
bool Ended(pid_t pid) { return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH); }

// The names in a directory that may be temporary files, listed once per
// directory and run: a folder export writes thousands of files into one
// folder, and listing it again for each would make the export quadratic.
// A dead run's file cannot appear later, and this run's own are made after
// the listing, so the list stays true.
std::vector<std::string>* Candidates(int directory) {
  static std::map<std::pair<dev_t, ino_t>, std::vector<std::string>> listed;
  struct stat info {};
  if (fstat(directory, &info) != 0) return nullptr;
  const auto [found, added] = listed.try_emplace({info.st_dev, info.st_ino});
  if (!added) return &found->second;
  const int copy = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return &found->second;
  DIR* listing = fdopendir(copy);
  if (!listing) {
    close(copy);
    return &found->second;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with('.') && name.find(kMarker) != std::string_view::npos) {
      found->second.emplace_back(name);
    }
  }
  closedir(listing);
  return &found->second;
}

// Removes the regular files named as temporary files for target whose
// process has ended; nothing else is touched, and failures change nothing.
void Sweep(int directory, const std::string& target) {
  std::vector<std::string>* candidates = Candidates(directory);
  if (!candidates) return;
  const std::string prefix = "." + target + kMarker;
  std::erase_if(*candidates, [&](const std::string& name) {
    if (!name.starts_with(prefix)) return false;
    const std::optional<pid_t> pid = ParsePid(std::string_view(name).substr(prefix.size()));
    struct stat info {};
    if (pid && Ended(*pid) && fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      unlinkat(directory, name.c_str(), 0);
    }
    return true;  // looked at once
  });
}

}  // namespace

std::string TemporaryName(const std::string& target, pid_t pid) {
  return "." + target + kMarker + std::to_string(pid);
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) close(fd_);
  if (!name_.empty()) Disarm(false);
}

bool ReplacementFile::Create(int directory, const std::string& where, const std::string& target,
                             std::string& error) {
  Sweep(directory, target);
  const std::string name = TemporaryName(target, getpid());
  if (name.size() >= sizeof g_name) {
    error = "cannot write in " + where + ": " + std::strerror(ENAMETOOLONG);
    return false;
  }
  SignalsHeld held;
  fd_ = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error = "cannot write in " + where + ": " + std::strerror(errno);
    return false;
  }
  directory_ = directory;
  name_ = name;
  target_ = target;
  where_ = where;
  g_directory = directory;
  std::memcpy(g_name, name.c_str(), name.size() + 1);
  g_armed = 1;
  InstallHandlers();
  return true;
}

bool ReplacementFile::Commit(std::string& error) {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    error = "cannot write in " + where_ + ": " + std::strerror(errno);
    return false;
  }
  SignalsHeld held;
  if (renameat(directory_, name_.c_str(), directory_, target_.c_str()) != 0) {
    error = "cannot write in " + where_ + ": " + std::strerror(errno);
    return false;
  }
  Disarm(true);
  return true;
}

void ReplacementFile::Disarm(bool renamed) {
  SignalsHeld held;
  if (!renamed) unlinkat(directory_, name_.c_str(), 0);
  g_armed = 0;
  RestoreHandlers();
  name_.clear();
}

}  // namespace leafwell

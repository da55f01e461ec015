// The temporary file beside an output, on the real program: gone after
// SIGTERM, SIGINT and SIGHUP sent while it is written (and the command ends
// by that signal), left by SIGKILL under a name that the next write to the
// same target sweeps, and nothing swept that is not a dead run's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>

#include "leafbook_script.h"
#include "tools/leafbook/io/replacement_file.h"

extern char** environ;

namespace leafwell {
namespace {

class TemporaryFiles : public RunsLeafbook {};

constexpr char kTemporaryMark[] = ".out.leafbook-tmp.";

std::set<std::string> Names(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path().string())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::set<std::string> Temporaries(const ScratchFolder& folder) {
  std::set<std::string> found;
  for (const std::string& name : Names(folder)) {
    if (name.find("leafbook-tmp") != std::string::npos) found.insert(name);
  }
  return found;
}

// A folder with the small book, an output "out" that holds "old", and a
// 64 MiB viewer program (sparse), so that writing out takes a while.
void PrepareSlowWrite(const ScratchFolder& folder) {
  WriteSmallBook(folder);
  folder.Write("out", "old\n");
  ASSERT_EQ(truncate(folder.Write("big", "").c_str(), off_t{64} << 20), 0);
}

struct Interrupted {
  pid_t pid = -1;
  int status = 0;
  bool seen = false;  // the temporary file appeared and the signal was sent
};

// Runs "attach book --viewer big -o out" and sends the signal the moment the
// temporary file appears. The three cleaned signals start at their default
// action, unless SIGHUP is to be ignored (as under nohup).
Interrupted InterruptWrite(const ScratchFolder& folder, int signal, bool hangup_ignored = false) {
  Interrupted run;
  const int watch = inotify_init1(IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(inotify_add_watch(watch, folder.path().string().c_str(), IN_CREATE), 0);

  const std::string program = kLeafbookUnderTest;
  std::vector<std::string> args = {program,           "attach",           folder.File("book"),
                                   "--viewer",        folder.File("big"), "-o",
                                   folder.File("out")};
  if (hangup_ignored) {
    args.insert(args.begin(), {"/bin/sh", "-c", "trap '' HUP; exec \"$0\" \"$@\""});
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigemptyset(&none);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, folder.File("err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_EQ(posix_spawn(&run.pid, argv[0], &files, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!run.seen && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) {
      if (waitpid(run.pid, &run.status, WNOHANG) == run.pid) {
        close(watch);
        return run;  // ended before its temporary file was seen
      }
      continue;
    }
    alignas(inotify_event) char events[4096];
    const ssize_t length = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && std::string(event->name).rfind(kTemporaryMark, 0) == 0) {
        kill(run.pid, signal);
        run.seen = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  if (!run.seen) kill(run.pid, SIGKILL);
  waitpid(run.pid, &run.status, 0);
  return run;
}

class CleanedSignal : public RunsLeafbook, public testing::WithParamInterface<int> {};

TEST_P(CleanedSignal, RemovesTheTemporaryFileAndEndsByThatSignal) {
  ScratchFolder folder;
  PrepareSlowWrite(folder);
  const Interrupted run = InterruptWrite(folder, GetParam());
  ASSERT_TRUE(run.seen) << "no temporary file named " << kTemporaryMark << "PID was seen; "
                        << ReadText(folder.File("err"));
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == GetParam()) << run.status;
  EXPECT_TRUE(Temporaries(folder).empty()) << *Temporaries(folder).begin();
  EXPECT_EQ(ReadText(folder.File("out")), "old\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, CleanedSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST_F(TemporaryFiles, AnIgnoredHangupStaysIgnored) {
  ScratchFolder folder;
  PrepareSlowWrite(folder);
  const Interrupted run = InterruptWrite(folder, SIGHUP, /*hangup_ignored=*/true);
  ASSERT_TRUE(run.seen) << ReadText(folder.File("err"));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_TRUE(Temporaries(folder).empty());
  EXPECT_EQ(ReadBytes(folder.File("out")).size(),
            (size_t{64} << 20) + ReadBytes(folder.File("book")).size() - 800);
}

TEST_F(TemporaryFiles, LeftBySigkillAndSweptByTheNextWrite) {
  ScratchFolder folder;
  PrepareSlowWrite(folder);
  const Interrupted run = InterruptWrite(folder, SIGKILL);
  ASSERT_TRUE(run.seen) << ReadText(folder.File("err"));
  EXPECT_EQ(Temporaries(folder), std::set<std::string>{kTemporaryMark + std::to_string(run.pid)});
  EXPECT_EQ(ReadText(folder.File("out")), "old\n");

  const ScriptRun again = RunScript(folder, "$LB attach book --viewer viewer -o out");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(Temporaries(folder).empty()) << *Temporaries(folder).begin();
  EXPECT_EQ(ReadBytes(folder.File("out")), ReadBytes(folder.File("book")));
}

pid_t DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(TemporaryFiles, TheSweepTakesOnlyDeadRunsFilesForTheSameTarget) {
  ScratchFolder folder;
  WriteSmallBook(folder);
  const std::string dead = std::to_string(DeadPid());
  const std::string swept = TemporaryName("out", std::stoi(dead));
  EXPECT_EQ(swept, kTemporaryMark + dead);
  const std::set<std::string> kept_files = {
      TemporaryName("out", getpid()),           // its run is alive
      TemporaryName("other", std::stoi(dead)),  // another target's
      swept + ".bak",
      kTemporaryMark + std::string("0") + dead,
      "out.leafbook-tmp." + dead,
      kTemporaryMark + std::string("x"),
  };
  folder.Write(swept, "left\n");
  for (const std::string& name : kept_files) folder.Write(name, "mine\n");
  const std::string directory = TemporaryName("out", DeadPid());
  const std::string link = TemporaryName("out", DeadPid());
  std::filesystem::create_directory(folder.File(directory));
  std::filesystem::create_symlink("s.book", folder.File(link));

  const ScriptRun run = RunScript(folder, "$LB build s.book --viewer viewer -o out");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::set<std::string> names = Names(folder);
  EXPECT_FALSE(names.count(swept));
  for (const std::string& name : kept_files) EXPECT_TRUE(names.count(name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.File(directory)));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File(link)));
  EXPECT_EQ(ReadText(folder.File("s.book")), "= One\ntext\n");
}

// A folder export writes many files into one folder, which it lists once:
// each page's dead temporary is still swept by that page's write, and only
// that.
TEST_F(TemporaryFiles, AFolderExportSweepsEachFilesOwn) {
  ScratchFolder folder;
  WriteSmallBook(folder);
  std::filesystem::create_directory(folder.File("site"));
  const pid_t dead = DeadPid();
  const std::set<std::string> swept = {TemporaryName("index.html", dead),
                                       TemporaryName("page-1.html", dead)};
  const std::set<std::string> kept = {TemporaryName("page-1.html", getpid()),
                                      TemporaryName("page-9.html", dead)};
  for (const std::set<std::string>* names : {&swept, &kept}) {
    for (const std::string& name : *names) folder.Write("site/" + name, "left\n");
  }
  const ScriptRun run = RunScript(folder, "$LB export html book -o site");
  EXPECT_EQ(run.status, 0) << run.err;
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("site"))) {
    left.insert(entry.path().filename().string());
  }
  for (const std::string& name : swept) EXPECT_FALSE(left.count(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(left.count(name)) << name;
  EXPECT_TRUE(left.count("page-1.html"));
}

}  // namespace
}  // namespace leafwell

#include "host/terminal/signal_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "host/terminal/behind_bss.h"
#include "host/terminal/terminal_mode.h"

namespace leafwell {
namespace {

int g_pipe[2] = {-1, -1};
bool g_held = false, g_installed = false;
sigset_t g_before;  // the mask before Hold
volatile sig_atomic_t g_can_suspend = 0;
volatile sig_atomic_t g_in_frame = 0;      // a frame is being written
volatile sig_atomic_t g_stop_pending = 0;  // a stop came during it

// Every signal whose default action ends the process (SIGKILL cannot be
// caught; SIGPIPE is ignored, see Install), the real-time ones included:
// the faults, which blocking cannot hold and which are handled from the
// start, and the others.
constexpr int kCrash[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int kFatal[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                          SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT, SIGIO};

// Room for the crash handler when the stack itself overflowed.
LEAFWELL_BEHIND_BSS alignas(16) char g_alternate_stack[64 * 1024];

void Notify(char what) {
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t n = write(g_pipe[1], &what, 1);
  errno = saved_errno;
}

void Unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void OnFatal(int signal_number) {
  TerminalMode::RestoreFromSignal();
  // The default action ends the program by this signal as soon as the
  // handler returns (for a fault, before the instruction runs again).
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void Stop();

void OnStop(int) {
  // Never inside a frame: the rest of it would be drawn over the user's
  // screen after the continue. The frame is finished first (EndFrame).
  if (g_in_frame) {
    g_stop_pending = 1;
    return;
  }
  Stop();
}

void Stop() {
  const int saved_errno = errno;
  TerminalMode::RestoreFromSignal();
  signal(SIGTSTP, SIG_DFL);
  Unblock(SIGTSTP);
  raise(SIGTSTP);  // stops here until SIGCONT
  struct sigaction action = {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  Notify(SignalWatch::kContinued);
  errno = saved_errno;
}

void OnContinue(int) { Notify(SignalWatch::kContinued); }

void OnResize(int) { Notify(SignalWatch::kResized); }

void Handle(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Handles the signal unless the parent ignores it; false when ignored. The
// handler goes in and the old action comes back in one call; an ignored
// signal is put back as it was at once (the caller blocks the signals
// meanwhile, so none can reach the handler in between).
bool HandleUnlessIgnored(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action = {}, old = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  if (sigaction(signal_number, &action, &old) != 0) return false;
  if (old.sa_handler != SIG_IGN) return true;
  sigaction(signal_number, &old, nullptr);
  return false;
}

}  // namespace

void SignalWatch::Hold() {
  if (g_held) return;
  stack_t stack = {};
  stack.ss_sp = g_alternate_stack;
  stack.ss_size = sizeof g_alternate_stack;
  sigaltstack(&stack, nullptr);
  for (int signal_number : kCrash) HandleUnlessIgnored(signal_number, OnFatal, SA_ONSTACK);
  sigset_t holding;
  sigemptyset(&holding);
  for (int signal_number : kFatal) sigaddset(&holding, signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaddset(&holding, signal_number);
  }
  for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&holding, signal_number);
  sigprocmask(SIG_BLOCK, &holding, &g_before);
  g_held = true;
}

bool SignalWatch::Install() {
  if (g_installed) return true;
  Hold();
  g_installed = true;
  const bool piped = pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) == 0;
  for (int signal_number : kFatal) HandleUnlessIgnored(signal_number, OnFatal, SA_ONSTACK);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    HandleUnlessIgnored(signal_number, OnFatal, SA_ONSTACK);
  }
  if (HandleUnlessIgnored(SIGTSTP, OnStop, 0)) g_can_suspend = 1;
  Handle(SIGCONT, OnContinue, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  // Standard output may be a pipe that closes early: the pages still show.
  signal(SIGPIPE, SIG_IGN);
  // What came while held is handled now.
  sigprocmask(SIG_SETMASK, &g_before, nullptr);
  return piped;
}

void SignalWatch::Release() {
  if (!g_held || g_installed) return;
  g_held = false;
  sigprocmask(SIG_SETMASK, &g_before, nullptr);
}

int SignalWatch::fd() { return g_pipe[0]; }

bool SignalWatch::CanSuspend() { return g_can_suspend != 0; }

void SignalWatch::Suspend() { raise(SIGTSTP); }

void SignalWatch::BeginFrame() { g_in_frame = 1; }

void SignalWatch::EndFrame() {
  g_in_frame = 0;
  if (g_stop_pending) {
    g_stop_pending = 0;
    raise(SIGTSTP);
  }
}

}  // namespace leafwell

// Signals while the terminal is ours. Every signal whose default action ends
// the process puts the terminal back and ends the program by the same
// signal, so its exit status stays honest; Ctrl-Z and SIGTSTP put it back
// and stop, between frames only; window size changes
// and continuing after a stop reach the app loop as bytes on a self-pipe.
#pragma once

namespace leafwell {

class SignalWatch {
 public:
  // What the self-pipe carries.
  static constexpr char kResized = 'W';
  static constexpr char kContinued = 'C';

  // Blocks the signals the watch handles until Install, so that one that
  // comes meanwhile waits instead of acting: the first frame goes out
  // before the 60-odd handlers go in. Call first.
  static void Hold();
  // Installs the handlers (leaving alone any signal the parent ignores, as
  // nohup and background jobs expect), then lets the held signals in. Again
  // does nothing.
  static bool Install();
  // Without Install: the signals back as they were, so that one that came
  // meanwhile acts as it would have (the exit status tells of it).
  static void Release();
  // The read end of the self-pipe, non-blocking.
  static int fd();
  // Whether the program may stop itself (SIGTSTP is not ignored).
  static bool CanSuspend();
  // Ctrl-Z typed: the same as SIGTSTP from outside.
  static void Suspend();
  // Around each frame's write: a stop that comes meanwhile waits until the
  // frame is out, so that none of it lands on the user's screen.
  static void BeginFrame();
  static void EndFrame();
};

}  // namespace leafwell

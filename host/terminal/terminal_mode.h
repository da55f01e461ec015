// The controlling terminal: raw mode, the alternate screen and mouse
// reporting, and putting the terminal back as it was, also from inside a
// signal handler (the saved state lives in static storage for that).
#pragma once

#include <cstddef>

#include "pc/simulated/plain_vector.h"

namespace leafwell {

class TerminalMode {
 public:
  TerminalMode() = default;
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // Opens the controlling terminal (/dev/tty, or a standard descriptor
  // open on it). False when the process has no controlling terminal.
  bool Open();
  int fd() const { return fd_; }

  // Raw mode at once; the sequences for the alternate screen (and mouse
  // reporting when it is on) are appended to out, for the caller to write
  // with the frame that follows. Again after a suspension, to take the
  // terminal back.
  void Enter(ByteBuffer& out);
  // Before the first Enter: when what is written to fd reaches this very
  // terminal, appends text to out as the terminal's output processing
  // would pass it on (each LF as CR LF where it adds the CR), so that it
  // can go out in the frame's write; false, appending nothing, where fd is
  // some other file or the processing would change more than that.
  bool AppendOutputOf(int fd, const char* text, size_t length, ByteBuffer& out);
  // Mouse reporting: any-event tracking, SGR coordinates (the legacy form
  // where the terminal lacks them). Its sequences are appended to out.
  void EnableMouse(ByteBuffer& out);
  // The progressive keyboard protocol with disambiguated escape codes (Esc
  // is then a sequence of its own, known at once); appended to out, again
  // at every Enter, and popped at every way out.
  void EnableKeyboardProtocol(ByteBuffer& out);
  // Frames are written between synchronized output marks: every way out
  // ends one that a signal may have cut.
  void NoteSynchronizedFrames();
  // The user's window title saved (XTWINOPS 22), to be put back (23) on
  // every way out; appended to out, again at every Enter.
  void SaveTitle(ByteBuffer& out);
  // Mouse off, the keyboard protocol popped, cursor shown, colours reset,
  // the normal screen and the saved terminal modes back.
  void Leave();
  bool entered() const;

  bool Size(int& columns, int& rows) const;
  // Writes all of text in one write where the terminal takes it (false when
  // the terminal is gone).
  bool Write(const char* text, size_t length) const;

  // Async-signal-safe: what Leave does, with the state saved by Enter.
  static void RestoreFromSignal();

 private:
  int fd_ = -1;
};

}  // namespace leafwell

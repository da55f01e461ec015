// The console's side of a run (Windows only): a screen buffer of its own,
// made active while the book shows, with the user's buffer, input modes and
// cursor put back at the end, also when Ctrl+Break or closing the window
// ends the program. Presents the PC's screen when the viewer goes idle and
// blocks in ReadConsoleInputW until a key, a mouse action or a resize comes,
// feeding keys and mouse into the PC; to the viewer it is as if it had kept
// polling.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "host/windows/console_input.h"
#include "host/windows/console_screen.h"
#include "pc/simulated/simulated_pc.h"

namespace leafwell {

class ConsoleSession {
 public:
  // page: the book's code page, whose glyphs the console shows and whose
  // bytes typed letters become.
  ConsoleSession(SimulatedPc& pc, const CodePage& page);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // False when the program has no console: the run then ends at the first
  // idle, drawing nothing.
  bool has_console() const { return has_console_; }
  void Idle();
  void Bell();
  // Standard output (DOS handle 1): to the console as UTF-16, or the bytes
  // as they are where it is redirected.
  void Print(const char* text, size_t length);
  // The viewer has ended: the console back as it was.
  void Finish();

 private:
  void Enter();
  // Puts the user's buffer and modes back; safe to call twice, and from the
  // console's control handler thread.
  void Restore();
  static BOOL WINAPI OnControl(DWORD event);
  void FitBuffer();
  void Present(bool everything);
  void WatchMouseReset();
  // Feeds one record's keys or mouse events to the PC; true when anything
  // reached it.
  bool Deliver(const INPUT_RECORD& record);
  bool DeliverMouse(const MouseAction* actions, int count);

  SimulatedPc& pc_;
  const CodePage& page_;
  bool has_console_ = false;
  bool told_no_console_ = false;
  HANDLE input_ = INVALID_HANDLE_VALUE;   // CONIN$
  HANDLE user_ = INVALID_HANDLE_VALUE;    // the buffer active at the start
  HANDLE own_ = INVALID_HANDLE_VALUE;     // ours, while the book shows
  HANDLE stdout_ = INVALID_HANDLE_VALUE;  // standard output
  bool stdout_console_ = false;
  DWORD input_mode_ = 0;  // the user's, put back at the end
  volatile LONG entered_ = 0;
  bool mouse_ = false;  // the viewer uses the mouse: quick edit is off
  // The PC's largest screen, 80 x 50.
  static constexpr size_t kMaxCells = 80 * 50;
  uint16_t cells_[kMaxCells];  // the screen now
  uint16_t shown_[kMaxCells];  // the cells on the console
  size_t shown_count_ = 0;     // 0 before the first frame and after a resize
  CursorReading shown_cursor_{};
  bool shown_cursor_visible_ = false;
  CHAR_INFO out_[kMaxCells];  // the cells of one write
  MouseTranslator mouse_translator_;
};

}  // namespace leafwell

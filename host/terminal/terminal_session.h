// The terminal's side of a run: presents the PC's screen when the viewer
// goes idle, blocks in poll() until a key, a mouse report, a resize or a
// continue arrives, and feeds what was typed into the PC's keyboard buffer
// and mouse driver. To the viewer this is as if it had kept polling.
#pragma once

#include "host/terminal/frame_renderer.h"
#include "host/terminal/input_decoder.h"
#include "host/terminal/screen_dump.h"
#include "host/terminal/terminal_mode.h"
#include "pc/simulated/plain_vector.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {

struct SessionOptions {
  RenderOptions render;
  const char* dump_path = nullptr;  // LEAFWELL_DUMP_SCREEN, null for none
  // A descriptor whose readiness ends Idle like input does, for a host that
  // also waits for something else (files changing); -1 for none. The
  // session only polls it: its owner reads it.
  int wake_fd = -1;
};

class TerminalSession {
 public:
  TerminalSession(SimulatedPc& pc, const SessionOptions& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // False when there is no controlling terminal: the run then ends at the
  // first idle, drawing nothing.
  bool has_terminal() const { return has_terminal_; }
  void Idle();
  // The window title follows the page on screen, or the title index's page
  // as its frame names it: program_file holds the book. Null stops
  // following. The book's code page is then the one the viewer's trailer
  // names, taken at the first frame (the viewer has read the trailer by
  // then), instead of the options' own.
  void FollowTitles(const Viewer* viewer, const char* program_file);
  void Bell();
  // The book's text is in another code page (a book rebuilt while shown):
  // its glyphs on the screen and in the title, typed letters as its bytes.
  void SetCodePage(const CodePage& code_page);
  // Standard output (DOS handle 1): kept until the terminal is next written
  // to or the run ends, so that the lines the viewer prints reach it in one
  // write, in their place among the terminal's output.
  void Print(const char* text, size_t length);
  // The viewer has ended: the terminal back as it was.
  void Finish();

 private:
  void FlushPrinted();
  void ReadSize();
  // Writes frame_ (what it holds already, then the changes to the screen)
  // in one write.
  void Present();
  // Feeds the events to the PC; true when anything reached it.
  bool Deliver(const InputEvents& events);
  // An answer to the start-up queries.
  void Answer(const InputEvent& e);
  void Hangup();
  void WatchMouseReset();

  SimulatedPc& pc_;
  SessionOptions options_;
  TerminalMode mode_;
  FrameRenderer renderer_;
  InputDecoder decoder_;
  bool has_terminal_ = false;
  bool gone_ = false;  // the terminal was closed
  bool told_no_terminal_ = false;
  bool told_output_lost_ = false;
  bool mouse_ = false;
  bool pointer_moved_ = false;  // a mouse report has come: the pointer is shown
  // How long an unfinished sequence may wait for its rest.
  int SequenceTimeoutMs() const;
  enum class Query : uint8_t { kNotAsked, kAsked, kAnswered } query_ = Query::kNotAsked;
  int64_t asked_at_ms_ = 0;         // when the queries went out (monotonic clock)
  bool keyboard_protocol_ = false;  // the terminal answered the keyboard query
  bool synchronizable_ = false;     // it knows synchronized output
  bool sync_ = false;               // frames are written between the marks
  bool titles_ = false;             // the terminal takes window titles
  const Viewer* viewer_ = nullptr;
  bool code_page_taken_ = false;  // from viewer_'s trailer
  // Opens the program file for the titles once; false when it cannot.
  bool OpenBookForTitles();
  const char* program_file_ = nullptr;  // holds the book, for the titles
  int book_fd_ = -1;                    // the program file once opened
  uint64_t book_size_ = 0;
  // The page the window title shows (minus an index page's number), or
  // none yet.
  static constexpr int kNoTitle = -0x10000;
  int titled_page_ = kNoTitle;
  // Appends the window title of the page on screen when it changed.
  void AppendTitle(ByteBuffer& out);
  // A book page's title, read from the program file.
  size_t ReadBookTitle(int page, uint8_t* title, size_t capacity);
  int columns_ = 0, rows_ = 0;  // the terminal's size, as last read
  ByteBuffer printed_;
  ByteBuffer frame_;
  InputEvents events_;
  PlainVector<uint16_t> cells_;  // the PC's screen as last presented
  KeysGiven keys_given_;         // for the screen dump
};

}  // namespace leafwell

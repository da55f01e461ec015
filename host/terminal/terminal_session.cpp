#include "host/terminal/terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "book/page_title.h"
#include "host/terminal/signal_watch.h"

namespace leafwell {
namespace {

constexpr uint8_t kEscChar = 0x1B, kEscScan = 0x01;
// Asked with the first frame, answered in any order with the keys: does the
// terminal speak the progressive keyboard protocol, does it know
// synchronized output (DECRQM 2026); the device attributes, which every
// terminal answers, come last and end the waiting at once.
constexpr char kQueries[] = "\x1b[?u\x1b[?2026$p\x1b[c";
constexpr uint16_t kSynchronizedOutput = 2026;
constexpr char kSyncBegin[] = "\x1b[?2026h";
constexpr char kSyncEnd[] = "\x1b[?2026l";
constexpr InputEvent kCtrlZ = InputEvent::Key(0x1A, 0x2C);
constexpr size_t kFrameRoom = 8192;
// How long after the queries their answers are still awaited: meanwhile an
// Esc that may begin one waits for its rest until then, not only the 25 ms
// a key's sequence takes, so that an answer split in transit is neither
// the Esc key nor typed.
constexpr int kAnswersDueMs = 500;

int64_t NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TerminalSession::TerminalSession(SimulatedPc& pc, const SessionOptions& options)
    : pc_(pc),
      options_(options),
      renderer_(options.render),
      decoder_(options.render.utf8, *options.render.code_page) {
  // Room for a whole frame with its modes and questions (about 5 KB in 16
  // colours), taken once rather than grown by doubling.
  frame_.reserve(kFrameRoom);
  has_terminal_ = mode_.Open();
  ReadSize();
}

TerminalSession::~TerminalSession() {
  if (book_fd_ >= 0) close(book_fd_);
}

namespace {

// Writes a number's decimal digits (without printf, which the static
// program would carry for this alone); returns how many.
size_t PutDecimal(uint8_t* out, int value) {
  uint8_t digits[12];
  size_t count = 0;
  do {
    digits[count++] = static_cast<uint8_t>('0' + value % 10);
    value /= 10;
  } while (value > 0 && count < sizeof digits);
  for (size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

}  // namespace

void TerminalSession::FollowTitles(const Viewer* viewer, const char* program_file) {
  viewer_ = viewer;
  if (viewer != nullptr) program_file_ = program_file;
}

bool TerminalSession::OpenBookForTitles() {
  if (book_fd_ >= 0) return true;
  if (program_file_ == nullptr) return false;
  book_fd_ = open(program_file_, O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (book_fd_ >= 0 && fstat(book_fd_, &info) == 0) {
    book_size_ = static_cast<uint64_t>(info.st_size);
  }
  return book_fd_ >= 0;
}

void TerminalSession::SetCodePage(const CodePage& code_page) {
  renderer_.SetCodePage(code_page);
  decoder_.SetCodePage(code_page);
  titled_page_ = kNoTitle;  // the title again, in the new glyphs
}

void TerminalSession::AppendTitle(ByteBuffer& out) {
  if (!titles_ || viewer_ == nullptr || viewer_->CurrentPage == titled_page_) return;
  titled_page_ = viewer_->CurrentPage;
  uint8_t title[256];
  size_t length = 0;
  if (titled_page_ < 0) {
    // The title index, named as on its frame.
    static constexpr char kLabel[] = "Index (";
    memcpy(title, kLabel, sizeof kLabel - 1);
    length = sizeof kLabel - 1;
    length += PutDecimal(title + length, -titled_page_);
    title[length++] = '/';
    length += PutDecimal(title + length, viewer_->IndexPageCount());
    title[length++] = ')';
  } else {
    length = ReadBookTitle(titled_page_, title, sizeof title);
  }
  // OSC 2: the title's glyphs, which hold no control character.
  out += "\x1b]2;";
  for (size_t i = 0; i < length; ++i) {
    const Utf8Glyph& glyph = renderer_.glyph(title[i]);
    out.append(glyph.bytes, glyph.length);
  }
  out += "\x1b\\";
}

size_t TerminalSession::ReadBookTitle(int page, uint8_t* title, size_t capacity) {
  const BookBytes book{book_size_,
                       [](void* context, uint64_t position, uint8_t* bytes, size_t count) {
                         const int fd = *static_cast<int*>(context);
                         return pread(fd, bytes, count, static_cast<off_t>(position)) ==
                                static_cast<ssize_t>(count);
                       },
                       &book_fd_};
  return ReadPageTitle(book, page, title, capacity);
}

void TerminalSession::ReadSize() {
  // Without a size the terminal is taken to be the PC's screen.
  if (!mode_.Size(columns_, rows_)) {
    columns_ = pc_.config().columns;
    rows_ = pc_.config().rows;
  }
}

void TerminalSession::Print(const char* text, size_t length) { printed_.append(text, length); }

void TerminalSession::FlushPrinted() {
  const char* text = printed_.data();
  size_t length = printed_.size();
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full or closed standard output: said once on standard error; the
      // viewer runs on and ends as it would.
      if (!told_output_lost_) {
        ByteBuffer message;
        message += "leafwell: standard output: ";
        message += strerror(n < 0 ? errno : ENOSPC);
        message += '\n';
        [[maybe_unused]] const ssize_t said = write(STDERR_FILENO, message.data(), message.size());
        told_output_lost_ = true;
      }
      break;
    }
    text += n;
    length -= static_cast<size_t>(n);
  }
  printed_.clear();
}

void TerminalSession::Hangup() {
  gone_ = true;
  mode_.Leave();
}

void TerminalSession::Bell() {
  FlushPrinted();
  if (has_terminal_ && !gone_) mode_.Write("\a", 1);
}

void TerminalSession::Finish() {
  FlushPrinted();
  mode_.Leave();
}

void TerminalSession::WatchMouseReset() {
  // The viewer talks to the mouse driver only once it has reset it, and
  // only when the book's mouse switch is on: from then on the terminal's
  // mouse belongs to the PC; before, its own text selection keeps working.
  if (!mouse_ && pc_.config().mouse_driver && pc_.stats().mouse_calls > 0) {
    mouse_ = true;
    mode_.EnableMouse(frame_);
  }
}

void TerminalSession::Present() {
  cells_.resize(pc_.cell_count());
  // The driver's pointer shows once the user's mouse has moved over the
  // terminal: not as a block at the centre of the first page.
  if (pointer_moved_) {
    pc_.CopyVisibleCells(cells_.data());
  } else {
    pc_.CopyCellsUnderPointer(cells_.data());
  }
  const CursorReading cursor = pc_.cursor();
  const int screen_columns = pc_.config().columns;
  const int screen_rows = static_cast<int>(cells_.size()) / screen_columns;
  const Frame frame{cells_.data(), screen_columns, screen_rows,
                    cursor.row,    cursor.column,  pc_.cursor_visible()};
  AppendTitle(frame_);
  const size_t before = frame_.size();
  if (sync_) frame_ += kSyncBegin;
  const size_t begun = frame_.size();
  renderer_.Render(frame, columns_, rows_, frame_);
  if (sync_) {
    if (frame_.size() == begun) {
      frame_.resize(before);  // nothing drawn: no marks
    } else {
      frame_ += kSyncEnd;
    }
  }
  SignalWatch::BeginFrame();
  const bool written = frame_.empty() || mode_.Write(frame_.data(), frame_.size());
  frame_.clear();
  SignalWatch::EndFrame();
  if (!written) Hangup();
  if (options_.dump_path != nullptr) {
    DumpScreen(options_.dump_path, cells_.data(), cells_.size(), screen_columns, cursor.row,
               cursor.column, pc_.cursor_visible(), keys_given_);
  }
}

void TerminalSession::Answer(const InputEvent& e) {
  // Answers that come unasked, or after the device attributes, are ignored.
  if (query_ != Query::kAsked) return;
  switch (e.kind) {
    case InputEvent::Kind::kKeyboardFlags:
      keyboard_protocol_ = true;
      break;
    case InputEvent::Kind::kModeReport:
      // 1 set, 2 reset, 3 permanently set: the terminal knows the mode.
      if (e.column == kSynchronizedOutput && e.row >= 1 && e.row <= 3) synchronizable_ = true;
      break;
    case InputEvent::Kind::kDeviceAttributes: {
      query_ = Query::kAnswered;
      if (synchronizable_) {
        sync_ = true;
        mode_.NoteSynchronizedFrames();
      }
      // A terminal that answers is one that keeps a title stack too (those
      // that do not, ignore the request); the window title then follows
      // the page.
      ByteBuffer push;
      if (keyboard_protocol_) mode_.EnableKeyboardProtocol(push);
      // The book is opened for its titles only now, not before the first
      // frame.
      if (OpenBookForTitles()) {
        mode_.SaveTitle(push);
        titles_ = true;
        AppendTitle(push);
      }
      if (!push.empty() && !mode_.Write(push.data(), push.size())) Hangup();
      break;
    }
    default:
      break;
  }
}

bool TerminalSession::Deliver(const InputEvents& events) {
  bool delivered = false;
  for (const InputEvent& e : events) {
    if (e.kind >= InputEvent::Kind::kKeyboardFlags) {
      Answer(e);
      continue;
    }
    if (e.kind == InputEvent::Kind::kKey) {
      if (e == kCtrlZ && SignalWatch::CanSuspend()) {
        SignalWatch::Suspend();
        continue;
      }
      pc_.PushKey(e.character, e.scan);
      keys_given_ = {keys_given_.count + 1, e.character, e.scan};
      delivered = true;
      continue;
    }
    if (!mouse_) continue;
    if (e.kind == InputEvent::Kind::kMouseWheel) {
      pc_.TurnMouseWheel(e.button == InputEvent::kWheelDown ? 1 : -1);
      delivered = true;
      continue;
    }
    pointer_moved_ = true;
    // On a centred screen, cells left of or above it hold the pointer at its
    // edge, as those beyond it do.
    const int column = e.column - 1 - renderer_.left(), row = e.row - 1 - renderer_.top();
    pc_.MoveMouseToCell(static_cast<uint16_t>(column > 0 ? column : 0),
                        static_cast<uint16_t>(row > 0 ? row : 0));
    if (e.kind == InputEvent::Kind::kMousePress) {
      pc_.SetMouseButton(e.button, true);
    } else if (e.kind == InputEvent::Kind::kMouseRelease) {
      if (e.button == InputEvent::kAllButtons) {
        for (int b = 0; b < 3; ++b) pc_.SetMouseButton(b, false);
      } else {
        pc_.SetMouseButton(e.button, false);
      }
    }
    delivered = true;
  }
  return delivered;
}

int TerminalSession::SequenceTimeoutMs() const {
  if (query_ == Query::kAsked) {
    const int64_t due = asked_at_ms_ + kAnswersDueMs - NowMs();
    if (due > InputDecoder::kEscapeTimeoutMs) return static_cast<int>(due);
  }
  return InputDecoder::kEscapeTimeoutMs;
}

void TerminalSession::Idle() {
  // What the viewer printed before its first frame, when standard output is
  // this terminal, goes out in the frame's write, ahead of the alternate
  // screen: one write instead of two.
  if (has_terminal_ && !gone_ && !mode_.entered() && !printed_.empty() &&
      mode_.AppendOutputOf(STDOUT_FILENO, printed_.data(), printed_.size(), frame_)) {
    printed_.clear();
  }
  FlushPrinted();
  if (!has_terminal_ || gone_) {
    if (!has_terminal_ && !told_no_terminal_) {
      static constexpr char kNoTerminal[] = "leafwell: no terminal to show the pages on\n";
      [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kNoTerminal, sizeof kNoTerminal - 1);
      told_no_terminal_ = true;
    }
    // Nothing can be shown or typed: the viewer is led out as by Esc.
    pc_.PushKey(kEscChar, kEscScan);
    return;
  }
  bool asking = false;
  if (!mode_.entered()) {
    if (viewer_ != nullptr && !code_page_taken_) {
      // As ProgramCodePage reads it from the program file, without opening
      // the file again.
      const BookTrailer& trailer = viewer_->Trailer();
      const CodePage& page = trailer.magic == kTrailerMagic
                                 ? ShownCodePage(BookCodePage(trailer.code_page))
                                 : CodePage437();
      // The glyph and key tables are made again only for another page.
      if (&page != &renderer_.code_page()) SetCodePage(page);
      code_page_taken_ = true;
    }
    mode_.Enter(frame_);
    if (query_ == Query::kNotAsked) {
      frame_ += kQueries;
      query_ = Query::kAsked;
      asking = true;
    }
  }
  WatchMouseReset();
  Present();
  // The questions are timed from their write; the clock's first reading,
  // which maps its pages, comes after the frame.
  if (asking) asked_at_ms_ = NowMs();
  // The first frame is out: the signal handlers go in (the signals held
  // until now are acted on).
  SignalWatch::Install();

  for (;;) {
    pollfd fds[3] = {
        {mode_.fd(), POLLIN, 0}, {SignalWatch::fd(), POLLIN, 0}, {options_.wake_fd, POLLIN, 0}};
    const int timeout = decoder_.waiting() ? SequenceTimeoutMs() : -1;
    const int ready = poll(fds, options_.wake_fd >= 0 ? 3 : 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      Hangup();
      return Idle();
    }
    events_.clear();
    if (ready == 0) {
      decoder_.Expire(events_);
      if (Deliver(events_)) return;
      continue;
    }
    if (fds[1].revents & POLLIN) {
      char notes[16];
      const ssize_t n = read(SignalWatch::fd(), notes, sizeof notes);
      for (ssize_t i = 0; i < n; ++i) {
        if (notes[i] == SignalWatch::kContinued) {
          mode_.Enter(frame_);
          renderer_.Invalidate();
          titled_page_ = -1;  // the user's title came back at the stop
        }
      }
      // A resize or a return from suspension: drawn at once.
      if (n > 0) {
        ReadSize();
        Present();
      }
      if (gone_) return Idle();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      uint8_t bytes[4096];
      const ssize_t n = read(mode_.fd(), bytes, sizeof bytes);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {  // end of file or EIO: the terminal was closed
        Hangup();
        return Idle();
      }
      decoder_.Feed(bytes, static_cast<size_t>(n), events_);
      if (Deliver(events_)) return;
    }
    if (options_.wake_fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) return;
  }
}

}  // namespace leafwell

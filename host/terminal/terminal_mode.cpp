#include "host/terminal/terminal_mode.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace leafwell {
namespace {

constexpr char kEnterScreen[] = "\x1b[?1049h";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// The progressive keyboard protocol's disambiguated escape codes, pushed
// and popped on the alternate screen's own stack.
constexpr char kKeyboardPush[] = "\x1b[>1u";
constexpr char kKeyboardPop[] = "\x1b[<u";
constexpr char kSyncEnd[] = "\x1b[?2026l";
// The window title saved on the terminal's title stack, and put back.
constexpr char kTitlePush[] = "\x1b[22;0t";
constexpr char kTitlePop[] = "\x1b[23;0t";
// Colours reset, then the cursor to the last row and a new line: on a
// terminal without an alternate screen the prompt then comes back below the
// frame, not inside it (with one, the line is fed on the alternate screen
// and the normal one comes back as it was).
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[999;1H\r\n\x1b[?25h\x1b[?1049l";

// Shared with the signal handlers.
int g_fd = -1;
struct termios g_saved;
volatile sig_atomic_t g_saved_valid = 0;
volatile sig_atomic_t g_entered = 0;
volatile sig_atomic_t g_mouse = 0;
volatile sig_atomic_t g_keyboard = 0;  // the keyboard protocol is pushed while entered
volatile sig_atomic_t g_sync = 0;      // frames are synchronized: never left begun
volatile sig_atomic_t g_title = 0;     // the user's title is saved while entered

// Appends a string to a fixed buffer (async-signal-safe).
void Put(char* buffer, size_t& length, const char* text, size_t text_length) {
  for (size_t i = 0; i < text_length; ++i) buffer[length++] = text[i];
}

void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void Restore(int how) {
  if (!g_entered || g_fd < 0) return;
  g_entered = 0;
  const int saved_errno = errno;
  // Everything in one write, the alternate screen left last.
  char out[sizeof kMouseOff + sizeof kKeyboardPop + sizeof kSyncEnd + sizeof kLeaveScreen +
           sizeof kTitlePop];
  size_t length = 0;
  if (g_mouse) Put(out, length, kMouseOff, sizeof kMouseOff - 1);
  if (g_sync) Put(out, length, kSyncEnd, sizeof kSyncEnd - 1);
  if (g_keyboard) Put(out, length, kKeyboardPop, sizeof kKeyboardPop - 1);
  Put(out, length, kLeaveScreen, sizeof kLeaveScreen - 1);
  if (g_title) Put(out, length, kTitlePop, sizeof kTitlePop - 1);
  WriteAll(g_fd, out, length);
  if (g_saved_valid) tcsetattr(g_fd, how, &g_saved);
  errno = saved_errno;
}

}  // namespace

TerminalMode::~TerminalMode() {
  Leave();
  if (fd_ >= 0) close(fd_);
  if (g_fd == fd_) g_fd = -1;
}

namespace {

// The controlling terminal, as /dev/tty names it. Where a standard
// descriptor is open on it for reading and writing (as a shell leaves
// them), a copy of that descriptor is taken instead: opening /dev/tty costs
// a path lookup and the terminal's own opening, many times the few calls
// that tell and copy. A terminal is the controlling one of our session when
// it says so (TIOCGSID); a pseudo-terminal's master side answers for its
// other side, so a master is left alone. The copy shares the descriptor's
// status flags with the shell; the program changes none of them.
int OpenControllingTerminal() {
#if defined(TIOCGSID) && defined(TIOCGPTN)
  const pid_t session = getsid(0);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    pid_t owner = -1;
    unsigned int pty_number = 0;
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR && ioctl(fd, TIOCGSID, &owner) == 0 &&
        owner == session && ioctl(fd, TIOCGPTN, &pty_number) != 0) {
      const int copy = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      if (copy >= 0) return copy;
    }
  }
#endif
  return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

bool TerminalMode::Open() {
  fd_ = OpenControllingTerminal();
  g_fd = fd_;
  return fd_ >= 0;
}

bool TerminalMode::entered() const { return g_entered != 0; }

void TerminalMode::Enter(ByteBuffer& out) {
  if (fd_ < 0) return;
  if (!g_saved_valid) {
    if (tcgetattr(fd_, &g_saved) != 0) return;
    g_saved_valid = 1;
  }
  struct termios raw = g_saved;
  // Every key reaches the program as its bytes: no echo, no line editing,
  // no signals from the keyboard, no flow control, no output processing.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed while the program started stay queued.
  tcsetattr(fd_, TCSANOW, &raw);
  out += kEnterScreen;
  if (g_mouse) out += kMouseOn;
  if (g_keyboard) out += kKeyboardPush;
  if (g_title) out += kTitlePush;
  g_entered = 1;
}

bool TerminalMode::AppendOutputOf(int fd, const char* text, size_t length, ByteBuffer& out) {
  // Only the controlling terminal, which /dev/tty is, has a foreground
  // process group to tell.
  if (fd_ < 0 || g_entered || tcgetpgrp(fd) < 0) return false;
  if (!g_saved_valid) {
    if (tcgetattr(fd_, &g_saved) != 0) return false;
    g_saved_valid = 1;
  }
  const tcflag_t flags = g_saved.c_oflag;
  const bool processed = (flags & OPOST) != 0;
  // Only LF to CR LF is done here; the other translations stay the
  // terminal's (the text is then written by itself, before raw mode).
  tcflag_t others = OCRNL | ONOCR | ONLRET;
#ifdef OLCUC
  others |= OLCUC;  // upper case on output, where the system has it
#endif
  if (processed && (flags & others) != 0) return false;
  const bool crlf = processed && (flags & ONLCR) != 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\n' && crlf) out += '\r';
    out += text[i];
  }
  return true;
}

void TerminalMode::SaveTitle(ByteBuffer& out) {
  if (g_title) return;
  g_title = 1;
  if (g_entered) out += kTitlePush;
}

void TerminalMode::EnableKeyboardProtocol(ByteBuffer& out) {
  if (g_keyboard) return;
  g_keyboard = 1;
  if (g_entered) out += kKeyboardPush;
}

void TerminalMode::NoteSynchronizedFrames() { g_sync = 1; }

void TerminalMode::EnableMouse(ByteBuffer& out) {
  if (g_mouse) return;
  g_mouse = 1;
  if (g_entered) out += kMouseOn;
}

void TerminalMode::Leave() { Restore(TCSADRAIN); }

void TerminalMode::RestoreFromSignal() { Restore(TCSANOW); }

bool TerminalMode::Size(int& columns, int& rows) const {
  struct winsize size;
  if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return false;
  }
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool TerminalMode::Write(const char* p, size_t length) const {
  while (length > 0) {
    const ssize_t n = write(fd_, p, length);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace leafwell

// The leafwell program with a book, run in a pseudo-terminal with libvterm as
// the terminal: what it shows, what keys and mouse reports do, and that every
// way out leaves the terminal as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "codepage/text.h"
#include "pty_program.h"
#include "screen_match.h"
#include "test_book.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "Leafwell EXE Viewer,  Version 1.05  (/B = Mono)";

// What the program dumped of its last frame (LEAFWELL_DUMP_SCREEN).
struct Dump {
  int cursor_row = 0, cursor_column = 0;
  bool cursor_visible = false;
  unsigned keys = 0;                           // keys given to the PC so far
  unsigned last_character = 0, last_scan = 0;  // the last one's BIOS bytes
  std::vector<uint16_t> cells;
};

std::optional<Dump> ReadDump(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  Dump dump;
  int visible = 0;
  if (!(in >> word >> dump.cursor_row >> dump.cursor_column >> visible) || word != "cursor") {
    return std::nullopt;
  }
  dump.cursor_visible = visible != 0;
  if (!(in >> word >> dump.keys >> std::hex >> dump.last_character >> dump.last_scan) ||
      word != "keys") {
    return std::nullopt;
  }
  unsigned cell;
  while (in >> std::hex >> cell) dump.cells.push_back(static_cast<uint16_t>(cell));
  if (dump.cells.size() != 2000) return std::nullopt;
  return dump;
}

// The text of a PC screen row as UTF-8, through the book's code page.
std::string RowText(const Dump& dump, int row, const CodePage& page) {
  std::string bytes;
  for (int c = 0; c < 80; ++c) bytes += static_cast<char>(dump.cells[row * 80 + c] & 0xFF);
  return ToUtf8(page, bytes);
}

class TerminalProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/leafwell-terminal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    book_ = directory_ + "/book";
    dump_ = directory_ + "/screen";
    MakeBook({});
  }
  void TearDown() override { fs::remove_all(directory_); }

  void MakeBook(const ProgramOptions& options) {
    WriteProgramWithBook(LEAFWELL_PROGRAM, book_, TerminalTestBook(4), options);
  }

  SpawnOptions Options(std::vector<std::string> env = {}) {
    SpawnOptions options;
    options.args = {book_};
    env.push_back("LEAFWELL_DUMP_SCREEN=" + dump_);
    options.env = env;
    return options;
  }

  // Waits until the terminal shows the program's last frame exactly:
  // characters, colours and the cursor.
  void ExpectShowsFrame(PtyProgram& program, ColourMode mode = ColourMode::kAnsi16,
                        bool utf8 = true) {
    std::string difference = "no frame dumped";
    const bool shown = program.PumpUntil([&] {
      const std::optional<Dump> dump = ReadDump(dump_);
      if (!dump) return false;
      EmulatedTerminal& t = program.terminal();
      difference = t.alternate_screen() ? CompareScreen(t, dump->cells, 80, mode, utf8, *page_)
                                        : "not on the alternate screen";
      if (difference.empty() && t.cursor_visible() != dump->cursor_visible) {
        difference = "cursor visibility";
      }
      if (difference.empty() && dump->cursor_visible &&
          (t.cursor_row() != ScreenTop(t, 25) + dump->cursor_row ||
           t.cursor_column() != ScreenLeft(t, 80) + dump->cursor_column)) {
        difference = "cursor position";
      }
      last_ = dump;
      return difference.empty();
    });
    ASSERT_TRUE(shown) << "the terminal does not show the PC's screen: " << difference;
  }

  // Waits until the PC's screen holds text, then until the terminal shows it.
  void ExpectPageWith(PtyProgram& program, const std::string& text) {
    const bool found = program.PumpUntil([&] {
      const std::optional<Dump> dump = ReadDump(dump_);
      if (!dump) return false;
      for (int r = 0; r < 25; ++r) {
        if (RowText(*dump, r, *page_).find(text) != std::string::npos) return true;
      }
      return false;
    });
    ASSERT_TRUE(found) << "no page with \"" << text << "\"";
    ExpectShowsFrame(program);
  }

  // Sends each key in turn and waits until the PC has it, with the codes the
  // BIOS gives for it.
  struct KeyCase {
    const char* name;
    std::string sent;
    unsigned character, scan;
  };
  void ExpectEachKeyReachesThePc(PtyProgram& program, const std::vector<KeyCase>& cases) {
    unsigned given = last_->keys;
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(c.name);
      program.Send(c.sent);
      ++given;
      ASSERT_TRUE(program.PumpUntil([&] {
        const std::optional<Dump> dump = ReadDump(dump_);
        return dump && dump->keys == given;
      })) << "the key did not reach the PC";
      const std::optional<Dump> dump = ReadDump(dump_);
      ASSERT_TRUE(dump.has_value());
      EXPECT_EQ(dump->last_character, c.character);
      EXPECT_EQ(dump->last_scan, c.scan);
    }
  }

  static void ExpectRestored(PtyProgram& program) {
    EmulatedTerminal& t = program.terminal();
    EXPECT_FALSE(t.alternate_screen()) << "still on the alternate screen";
    EXPECT_TRUE(t.cursor_visible()) << "cursor left hidden";
    EXPECT_EQ(t.mouse_mode(), 0) << "mouse reporting left on";
    EXPECT_TRUE(SameModes(program.modes(), program.initial_modes())) << "terminal modes changed";
  }

  std::string directory_, book_, dump_;
  const CodePage* page_ = &CodePage437();  // the book's
  std::optional<Dump> last_;
};

// A page's window lies at top 2 + k % 3, left 6 + k % 5 (test_book.cpp): the
// screen cell (1-based) of link row r, character position p.
int LinkRow(int page, int r) { return 2 + page % 3 + r; }
int LinkColumn(int page, int p) { return 6 + page % 5 + 1 + p + 1; }

std::string SgrClick(int column, int row, int button = 0) {
  const std::string at =
      std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row);
  return "\x1b[<" + at + "M\x1b[<" + at + "m";
}

std::string LegacyPress(int button, int column, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + column) +
         static_cast<char>(32 + row);
}

TEST_F(TerminalProgramTest, ShowsThePcScreenAndFollowsKeysAndMouse) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  SpawnOptions options = Options();
  options.stdout_fd = out[1];  // standard output redirected: the pages still show
  PtyProgram program(options);
  close(out[1]);

  ExpectPageWith(program, "This is page 1 ");
  EXPECT_NE(program.terminal().mouse_mode(), 0) << "the book uses the mouse";
  program.Send("\t");  // the second link
  ExpectShowsFrame(program);
  program.Send("\r");  // to page 4, the page before page 1
  ExpectPageWith(program, "This is page 4 ");
  program.Send("\x1b[5~");  // Page Up: back to page 1
  ExpectPageWith(program, "This is page 1 ");
  // A click on the first link of page 1 ("Page 2", window row 4, position 8).
  program.Send(SgrClick(LinkColumn(1, 8), LinkRow(1, 4)));
  ExpectPageWith(program, "This is page 2 ");
  // A drag in the legacy encoding: press on plain text, release over a link.
  program.Send(LegacyPress(0, 3, 1) + LegacyPress(32, LinkColumn(2, 9), LinkRow(2, 4)) +
               LegacyPress(3, LinkColumn(2, 9), LinkRow(2, 4)));
  ExpectPageWith(program, "This is page 3 ");
  // The right button leaves.
  program.Send(LegacyPress(2, 40, 10) + LegacyPress(3, 40, 10));

  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status)) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ExpectRestored(program);
  std::string printed(4096, '\0');
  printed.resize(static_cast<size_t>(std::max<ssize_t>(0, read(out[0], printed.data(), 4096))));
  close(out[0]);
  EXPECT_EQ(printed.rfind(std::string(kTitle) + "\r\n", 0), 0u) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << "title and notice: " << printed;
  EXPECT_EQ(program.terminal().RowText(0).find(kTitle), std::string::npos)
      << "the title went to the terminal, not to standard output";
}

TEST_F(TerminalProgramTest, FindsTextStepsByTheWheelAndShowsTheIndex) {
  PtyProgram program(Options());
  ExpectPageWith(program, "This is page 1 ");
  program.Send("/page 3 OF\r");  // the search, a word on a later page
  ExpectPageWith(program, "This is page 3 ");
  program.Send("\x1bOR");  // F3: the only hit again, past the end of the book
  ExpectPageWith(program, "Passed the end, went on from page 1: page 3 OF");
  program.Send("\x1b[<65;40;12M");  // the wheel down
  ExpectPageWith(program, "This is page 4 ");
  program.Send("\x1b[<64;40;12M");  // and up: back along the history
  ExpectPageWith(program, "This is page 3 ");
  program.Send("\x1b[H");  // Home
  ExpectPageWith(program, "This is page 1 ");
  program.Send("\x1bOP");  // F1: the title index, at this page's title
  ExpectPageWith(program, "Index (1/1)");
  program.Send("\x1b[B\r");  // the title after it opens its page
  ExpectPageWith(program, "This is page 2 ");
  program.Send("\x1b");
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status)) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ExpectRestored(program);
}

struct WayOut {
  const char* name;
  int signal;       // sent from outside; 0 for none
  bool esc;         // the Esc key
  bool hang_up;     // the terminal closed
  bool ignore_hup;  // the program started with SIGHUP ignored (it then sees EIO)
};

TEST_F(TerminalProgramTest, EveryWayOutLeavesTheTerminalAsItWas) {
  const WayOut ways[] = {
      {"Esc", 0, true, false, false},
      {"SIGTERM", SIGTERM, false, false, false},
      {"SIGHUP", SIGHUP, false, false, false},
      {"SIGINT", SIGINT, false, false, false},
      {"SIGQUIT", SIGQUIT, false, false, false},
      {"SIGSEGV", SIGSEGV, false, false, false},
      // Every other signal whose default action ends the process.
      {"SIGUSR1", SIGUSR1, false, false, false},
      {"SIGUSR2", SIGUSR2, false, false, false},
      {"SIGALRM", SIGALRM, false, false, false},
      {"SIGVTALRM", SIGVTALRM, false, false, false},
      {"SIGPROF", SIGPROF, false, false, false},
      {"SIGXCPU", SIGXCPU, false, false, false},
      {"SIGXFSZ", SIGXFSZ, false, false, false},
      {"SIGPWR", SIGPWR, false, false, false},
      {"SIGIO", SIGIO, false, false, false},
      {"SIGRTMAX", SIGRTMAX, false, false, false},
      {"terminal closed", 0, false, true, false},
      {"terminal closed, hangups ignored", 0, false, true, true},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    SpawnOptions options = Options();
    options.ignore_hangup = way.ignore_hup;
    PtyProgram program(options);
    ExpectShowsFrame(program);
    ASSERT_NE(program.terminal().mouse_mode(), 0);
    if (way.esc) program.Send("\x1b");
    if (way.signal != 0) kill(program.pid(), way.signal);
    if (way.hang_up) program.Close();
    int status = 0;
    ASSERT_TRUE(program.WaitStatus(status)) << "the program did not end";
    if (way.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal)
          << "the exit status hides the signal: " << status;
    } else if (!way.hang_up || way.ignore_hup) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    if (!way.hang_up) {
      ExpectRestored(program);
      if (way.esc) {
        EXPECT_EQ(program.terminal().RowText(0).rfind(kTitle, 0), 0u)
            << "the title line stays on the terminal: " << program.terminal().RowText(0);
      }
    }
  }
}

// The handlers go in after the first frame; a signal that comes before,
// while the program starts, waits for them and is not lost.
TEST_F(TerminalProgramTest, ASignalDuringStartUpStillRestoresAndEndsByIt) {
  for (const int signal_number : {SIGTERM, SIGUSR1, SIGWINCH}) {
    SCOPED_TRACE(signal_number);
    PtyProgram program(Options());
    kill(program.pid(), signal_number);
    if (signal_number == SIGWINCH) {  // ignored by default: the frame is drawn
      ExpectShowsFrame(program);
      program.Send("\x1b");
    }
    int status = 0;
    ASSERT_TRUE(program.WaitStatus(status)) << "the program did not end";
    if (signal_number == SIGWINCH) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
          << "the exit status hides the signal: " << status;
    }
    ExpectRestored(program);
  }
}

TEST_F(TerminalProgramTest, CtrlZSuspendsAndContinuingRedraws) {
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  program.Send("\x1a");
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status)) << "Ctrl-Z did not stop the program";
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  ExpectRestored(program);

  kill(program.pid(), SIGCONT);
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFCONTINUED(status));
  ExpectShowsFrame(program);
  EXPECT_NE(program.terminal().mouse_mode(), 0) << "mouse reporting back after continuing";
  program.Send("\t");  // keys work again
  ExpectShowsFrame(program);
  program.Send("\x1b");
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ExpectRestored(program);
}

TEST_F(TerminalProgramTest, StopDuringABlockedFrameWaitsForTheFrame) {
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  // Whole redraws (the small-terminal message, then the screen) while
  // nothing reads the terminal, until a frame's write blocks.
  bool blocked = false;
  for (int i = 0; i < 200 && !blocked; ++i) {
    program.Resize(i % 2 == 0 ? 20 : 25, i % 2 == 0 ? 60 : 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    blocked = InWrite(program.pid());
  }
  ASSERT_TRUE(blocked) << "the program's writes never blocked";
  program.Resize(25, 80);
  kill(program.pid(), SIGTSTP);
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status, 10000)) << "SIGTSTP did not stop the program";
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  ExpectRestored(program);
  std::vector<std::string> normal_screen;
  for (int r = 0; r < 25; ++r) normal_screen.push_back(program.terminal().RowText(r));

  kill(program.pid(), SIGCONT);
  ASSERT_TRUE(program.WaitStatus(status));
  ExpectShowsFrame(program);
  program.Send("\x1b");
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ExpectRestored(program);
  for (int r = 2; r < 25; ++r) {  // below the title and notice lines
    EXPECT_EQ(program.terminal().RowText(r), normal_screen[r])
        << "row " << r << " of the user's screen was drawn on after the continue";
  }
}

TEST_F(TerminalProgramTest, ClosedStandardFilesAreNotTakenByTheProgramsOwn) {
  SpawnOptions options = Options();
  options.close_standard_files = true;
  PtyProgram program(options);
  ExpectShowsFrame(program);
  for (int fd = 0; fd <= 2; ++fd) {
    EXPECT_EQ(
        fs::read_symlink("/proc/" + std::to_string(program.pid()) + "/fd/" + std::to_string(fd)),
        "/dev/null")
        << "descriptor " << fd;
  }
  program.Send("\x1b");
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ExpectRestored(program);
}

// The terminal is a standard file taken as it is only where that file can
// be read and written and is the terminal itself, not its master side;
// otherwise the program opens it by name. Either way the pages show there.
TEST_F(TerminalProgramTest, OnlyAReadWriteStandardFileOnTheTerminalIsTakenForIt) {
  using Files = SpawnOptions::OtherStandardFiles;
  for (const Files files : {Files::kMasterAsInput, Files::kOneWayOnly}) {
    SCOPED_TRACE(files == Files::kMasterAsInput ? "master as input" : "one way only");
    SpawnOptions options = Options();
    options.other_standard_files = files;
    PtyProgram program(options);
    ExpectPageWith(program, "This is page 1 ");
    program.Send("\t");  // keys come from the terminal too
    ExpectShowsFrame(program);
    program.Send("\x1b");
    int status = 0;
    ASSERT_TRUE(program.WaitStatus(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ExpectRestored(program);
  }
}

TEST_F(TerminalProgramTest, AFullStandardOutputIsSaidAndTheExitCodeKept) {
  SpawnOptions options = Options();
  options.stdout_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(options.stdout_fd, 0);
  PtyProgram program(options);
  close(options.stdout_fd);
  ExpectShowsFrame(program);
  program.Send("\x1b");
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  bool said = false;
  for (int r = 0; r < 25; ++r) {
    said = said || program.terminal().RowText(r).find(
                       "leafwell: standard output: No space left on device") != std::string::npos;
  }
  EXPECT_TRUE(said) << "no word of the lost title lines: " << program.terminal().RowText(0);
}

constexpr char kQueries[] = "\x1b[?u\x1b[?2026$p\x1b[c";
constexpr char kProtocolPush[] = "\x1b[>1u";
constexpr char kProtocolPop[] = "\x1b[<u";
constexpr char kSyncBegin[] = "\x1b[?2026h";
constexpr char kSyncEnd[] = "\x1b[?2026l";
// What a terminal that speaks the keyboard protocol and synchronized output
// answers to the queries.
constexpr char kModernAnswers[] = "\x1b[?0u\x1b[?2026;2$y\x1b[?62;22c";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A terminal that answers the queries: the program is shown, asked, answered,
// and has turned the keyboard protocol on.
void AnswerAsAModernTerminal(PtyProgram& program) {
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.output().find(kQueries) != std::string::npos;
  })) << "no queries";
  program.Send(kModernAnswers);
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.output().find(kProtocolPush) != std::string::npos;
  })) << "the keyboard protocol was not turned on";
}

TEST_F(TerminalProgramTest, KeyboardProtocolKeysWhereTheTerminalSpeaksIt) {
  const std::vector<KeyCase> cases = {
      {"Tab", "\x1b[9u", 0x09, 0x0F},       {"Shift-Tab", "\x1b[9;2u", 0x00, 0x0F},
      {"Ctrl-A", "\x1b[97;5u", 0x01, 0x1E}, {"Alt-X", "\x1b[120;3u", 0x00, 0x2D},
      {"letter", "q", 'q', 0x10},           {"Shift letter", "\x1b[113;2u", 'Q', 0x10},
      {"Down", "\x1b[B", 0x00, 0x50},       {"Right", "\x1b[C", 0x00, 0x4D},
      {"Page Down", "\x1b[6~", 0x00, 0x51}, {"Page Up", "\x1b[5~", 0x00, 0x49},
      {"Enter", "\x1b[13u", 0x0D, 0x1C},
  };
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  AnswerAsAModernTerminal(program);
  ExpectEachKeyReachesThePc(program, cases);
  // Every frame since the answers between the synchronized output marks.
  const std::string since = program.output().substr(program.output().find(kProtocolPush));
  EXPECT_GT(Count(since, kSyncBegin), 0u);
  EXPECT_EQ(Count(since, kSyncBegin), Count(since, kSyncEnd));
  ExpectShowsFrame(program);
}

TEST_F(TerminalProgramTest, KeyboardProtocolIsPoppedOnEveryWayOut) {
  const WayOut ways[] = {
      {"Esc as the protocol sends it", 0, true, false, false},
      {"right button", 0, false, false, false},
      {"SIGTERM", SIGTERM, false, false, false},
      {"SIGSEGV", SIGSEGV, false, false, false},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    PtyProgram program(Options());
    ExpectShowsFrame(program);
    AnswerAsAModernTerminal(program);
    if (way.esc) program.Send("\x1b[27u");
    if (way.signal != 0) kill(program.pid(), way.signal);
    if (!way.esc && way.signal == 0) program.Send(LegacyPress(2, 40, 10) + LegacyPress(3, 40, 10));
    int status = 0;
    ASSERT_TRUE(program.WaitStatus(status)) << "the program did not end";
    ExpectRestored(program);
    const std::string& output = program.output();
    const size_t pop = output.rfind(kProtocolPop), leave = output.rfind("\x1b[?1049l");
    ASSERT_NE(pop, std::string::npos) << "the keyboard protocol was left on";
    EXPECT_LT(pop, leave) << "popped after leaving the alternate screen, whose stack it is on";
    EXPECT_GT(pop, output.rfind(kProtocolPush));
    const size_t begun = output.rfind(kSyncBegin);
    if (begun != std::string::npos) {
      EXPECT_GT(output.rfind(kSyncEnd), begun) << "a frame left begun";
    }
  }
}

TEST_F(TerminalProgramTest, WindowTitleFollowsThePageAndTheUsersComesBack) {
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  AnswerAsAModernTerminal(program);
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.output().find("\x1b]2;Page 1\x1b\\") != std::string::npos;
  })) << "no title for page 1";
  const std::string& output = program.output();
  EXPECT_LT(output.find("\x1b[22;0t"), output.find("\x1b]2;"))
      << "the user's title not saved first";
  program.Send("\r");  // the first link, to page 2
  ExpectPageWith(program, "This is page 2 ");
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.output().find("\x1b]2;Page 2\x1b\\") != std::string::npos;
  })) << "the title did not follow the page";
  // The title index is named as its frame names it, and Enter there opens
  // the page again (the index opens at its title).
  program.Send("\x1bOP");
  ExpectPageWith(program, "Index (1/1)");
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.output().find("\x1b]2;Index (1/1)\x1b\\") != std::string::npos;
  })) << "no title for the index";
  program.Send("\r");
  ExpectPageWith(program, "This is page 2 ");
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.output().rfind("\x1b]2;Page 2\x1b\\") >
           program.output().find("\x1b]2;Index (1/1)\x1b\\");
  })) << "the title did not come back from the index";
  program.Send("\x1b[27u");
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_GT(output.rfind("\x1b[23;0t"), output.rfind("\x1b]2;")) << "the user's title not put back";
  EXPECT_EQ(Count(output, "\x1b[22;0t"), Count(output, "\x1b[23;0t"));
  ExpectRestored(program);
}

TEST_F(TerminalProgramTest, ATerminalThatAnswersNothingKeepsTodaysRules) {
  PtyProgram program(Options());  // libvterm answers none of the queries
  ExpectShowsFrame(program);
  EXPECT_NE(program.output().find(kQueries), std::string::npos) << "not asked";
  program.Send("\t");
  ExpectShowsFrame(program);
  const auto sent = std::chrono::steady_clock::now();
  program.Send("\x1b");
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(20))
      << "a lone Esc without the protocol waits for a sequence that may follow";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  for (const char* never : {kProtocolPush, kProtocolPop, kSyncBegin, "\x1b[22;0t", "\x1b]2;"}) {
    EXPECT_EQ(program.output().find(never), std::string::npos) << "unasked-for " << never + 1;
  }
  ExpectRestored(program);
}

TEST_F(TerminalProgramTest, LateAnswersAreNeitherKeysNorShown) {
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  ASSERT_TRUE(
      program.PumpUntil([&] { return program.output().find(kQueries) != std::string::npos; }));
  const auto keys_given = [&](unsigned n) {
    return program.PumpUntil([&] {
      const std::optional<Dump> dump = ReadDump(dump_);
      return dump && dump->keys == n;
    });
  };
  program.Send("\x1b[?62;22c");  // the device attributes alone: no protocol
  program.Send("\t");
  ASSERT_TRUE(keys_given(1));
  const size_t written = program.output().size();
  program.Send("\x1b[?0u\x1b[?2026;2$y");  // too late
  program.Send("\t");
  ASSERT_TRUE(keys_given(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ExpectShowsFrame(program);
  EXPECT_EQ(last_->keys, 2u) << "a late answer counted as a key";
  const std::string since = program.output().substr(written);
  EXPECT_EQ(since.find(kProtocolPush), std::string::npos) << "turned on by a late answer";
  EXPECT_EQ(since.find(kSyncBegin), std::string::npos);
}

// The terminal's answers are outside input: an answer split in transit, an
// Esc typed just before the answers, and answers with numbers no terminal
// sends are neither the Esc key nor typed, and a typed Esc is never lost.
TEST_F(TerminalProgramTest, AnswersAreNeverKeysAndATypedEscIsNeverLost) {
  struct AnswerCase {
    const char* name;
    std::vector<std::string> writes;  // sent 50 ms apart
    bool esc_typed;                   // the program is to end as by Esc
  };
  const std::string overlong = "\x1b[?" + std::string(5000, '9') + "u";
  const AnswerCase cases[] = {
      {"split after its Esc", {"\x1b", std::string(kModernAnswers).substr(1)}, false},
      {"split inside its numbers", {"\x1b[?0u\x1b[?2026;2$y\x1b[?6", "2;22c"}, false},
      {"numbers too large", {"\x1b[?99999999999999999999u", overlong, "\x1b[?62;22c"}, false},
      {"Esc typed just before them", {std::string("\x1b") + kModernAnswers}, true},
      {"Esc typed, the answers a moment later", {"\x1b", kModernAnswers}, true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProgram program(Options());
    ExpectShowsFrame(program);
    ASSERT_TRUE(
        program.PumpUntil([&] { return program.output().find(kQueries) != std::string::npos; }));
    for (const std::string& bytes : c.writes) {
      program.Send(bytes);
      program.PumpUntil([] { return false; }, 50);
    }
    int status = 0;
    if (c.esc_typed) {
      ASSERT_TRUE(program.WaitStatus(status)) << "the Esc typed before the answers was lost";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      ExpectRestored(program);
      continue;
    }
    program.Send("\t");
    ASSERT_TRUE(program.PumpUntil([&] {
      const std::optional<Dump> dump = ReadDump(dump_);
      return dump && dump->keys >= 1;
    })) << "the program ended or took no key";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ExpectShowsFrame(program);
    EXPECT_EQ(last_->keys, 1u) << "an answer was typed";
    EXPECT_EQ(last_->last_character, 0x09u);
    if (c.writes.size() == 2) {
      EXPECT_NE(program.output().find(kProtocolPush), std::string::npos)
          << "the split answers were not understood";
    }
    program.Send("\x1b[27u");
    ASSERT_TRUE(program.WaitStatus(status));
    ExpectRestored(program);
  }
}

TEST_F(TerminalProgramTest, ADumbTerminalIsToldAndNotDrawnOn) {
  for (const char* term : {"TERM=dumb", "TERM="}) {
    SCOPED_TRACE(term);
    PtyProgram program(Options({term}));
    int status = 0;
    ASSERT_TRUE(program.WaitStatus(status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_NE(program.terminal().RowText(0).find("needs a terminal that can address the cursor"),
              std::string::npos)
        << program.terminal().RowText(0);
    EXPECT_EQ(program.output().find('\x1b'), std::string::npos) << "something was drawn";
    EXPECT_TRUE(SameModes(program.modes(), program.initial_modes()));
  }
}

TEST_F(TerminalProgramTest, ThePlainViewerAnswersHelpAndVersionABookProgramPassesThem) {
  const PlainRun version = RunWithoutTerminal({LEAFWELL_PROGRAM, "--version"}, {});
  EXPECT_TRUE(WIFEXITED(version.status) && WEXITSTATUS(version.status) == 0);
  EXPECT_EQ(version.out, "leafwell (Leafwell) " LEAFWELL_VERSION "\n");
  const PlainRun help = RunWithoutTerminal({LEAFWELL_PROGRAM, "--help"}, {});
  EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0);
  EXPECT_EQ(help.out.rfind("Usage: leafwell", 0), 0u) << help.out;
  // A book program gives its command line to the book: the title lines.
  const PlainRun book = RunWithoutTerminal({book_, "--version"}, {});
  EXPECT_TRUE(WIFEXITED(book.status) && WEXITSTATUS(book.status) == 0);
  EXPECT_EQ(book.out.rfind(std::string(kTitle) + "\r\n", 0), 0u) << book.out;
}

TEST_F(TerminalProgramTest, ThePointerShowsOnceTheMouseHasMoved) {
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  ASSERT_TRUE(last_.has_value());
  const uint16_t centre = last_->cells[12 * 80 + 40];  // where the driver puts it at reset
  program.Send("\x1b[<35;41;13M");                     // the mouse moved onto that cell
  ASSERT_TRUE(program.PumpUntil([&] {
    const std::optional<Dump> dump = ReadDump(dump_);
    return dump && dump->cells[12 * 80 + 40] != centre;
  })) << "the pointer never showed";
  ExpectShowsFrame(program);
  EXPECT_EQ(last_->cells[12 * 80 + 40], (centre & 0x77FF) ^ 0x7700)
      << "the first frame showed the pointer already";
}

TEST_F(TerminalProgramTest, WithoutAnAlternateScreenThePromptComesBackBelowTheFrame) {
  SpawnOptions options = Options();
  options.alternate_screen = false;
  PtyProgram program(options);
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.terminal().RowText(3).find("This is page 1 ") != std::string::npos ||
           program.terminal().RowText(4).find("This is page 1 ") != std::string::npos;
  })) << "no page";
  program.Send("\x1b");
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status));
  EmulatedTerminal& t = program.terminal();
  EXPECT_EQ(t.cursor_row(), 24) << "the prompt would come back inside the frame";
  EXPECT_EQ(t.cursor_column(), 0);
  EXPECT_EQ(t.RowText(24).find_first_not_of(' '), std::string::npos)
      << "the prompt's line is not clear";
  EXPECT_EQ(t.Cell(24, 0).background, -1) << "the colours were not reset";
}

TEST_F(TerminalProgramTest, SmallTerminalShowsAMessageUntilEnlarged) {
  SpawnOptions options = Options();
  options.rows = 20;
  options.columns = 60;
  PtyProgram program(options);
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.terminal().RowText(0).find("at least 80 x 25") != std::string::npos;
  })) << "no message: "
      << program.terminal().RowText(0);
  program.Resize(25, 80);
  ExpectShowsFrame(program);
  program.Resize(30, 100);  // larger: the screen in the middle
  ExpectShowsFrame(program);
  program.Send("\x1b[B");  // still working
  ExpectShowsFrame(program);
  EXPECT_EQ(program.terminal().RowText(1).find_first_not_of(' '), std::string::npos)
      << "the rows above the centred screen are not blank";
  // A click lands on the cell under it: the link of page 1, 2 rows down and
  // 10 columns right on this terminal.
  program.Send(SgrClick(LinkColumn(1, 8) + 10, LinkRow(1, 4) + 2));
  ExpectPageWith(program, "This is page 2 ");
}

// CPU ticks and voluntary context switches of a process so far.
std::pair<long, long> Usage(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long switches = -1;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) switches = std::stol(line.substr(24));
  }
  return {ticks, switches};
}

TEST_F(TerminalProgramTest, IdleProgramSleeps) {
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  const auto before = Usage(program.pid());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto after = Usage(program.pid());
  EXPECT_LE(after.first - before.first, 1) << "CPU ticks while idle";
  EXPECT_EQ(after.second, before.second) << "wake-ups while idle";
}

TEST_F(TerminalProgramTest, NoColorRunsTheMonochromeAdapter) {
  PtyProgram program(Options({"NO_COLOR=1"}));
  ExpectShowsFrame(program, ColourMode::kMonochrome);
  ASSERT_TRUE(last_.has_value());
  EXPECT_EQ(last_->cells[0] >> 8, 0x07) << "the viewer's monochrome shading";
  // Every SGR parameter is plain, bold, reverse or blink, or their undoing.
  const std::string& output = program.output();
  for (size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    const size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    std::istringstream parameters(output.substr(at + 2, end - at - 2));
    std::string p;
    while (std::getline(parameters, p, ';')) {
      EXPECT_TRUE(p.empty() || p == "0" || p == "1" || p == "22" || p == "7" || p == "27" ||
                  p == "5" || p == "25")
          << "SGR " << p << " on a monochrome screen";
    }
  }
}

TEST_F(TerminalProgramTest, TrueColourGivesTheCgaPalette) {
  PtyProgram program(Options({"COLORTERM=truecolor"}));
  ExpectShowsFrame(program, ColourMode::kTrueColour);
}

TEST_F(TerminalProgramTest, NonUtf8LocaleDrawsAscii) {
  PtyProgram program(Options({"LC_ALL=C"}));
  ExpectShowsFrame(program, ColourMode::kAnsi16, false);
  for (char c : program.output()) {
    ASSERT_LT(static_cast<uint8_t>(c), 0x80) << "a byte beyond ASCII was written";
  }
}

TEST_F(TerminalProgramTest, TypedCharactersReachThePcAsTheirCodePageBytes) {
  const std::vector<KeyCase> cases = {
      {"e acute", "\u00E9", 0x82, 0x00},
      {"light shade", "\u2591", 0xB0, 0x00},
      {"Greek small beta, as sharp s", "\u03B2", 0xE1, 0x00},
      {"Greek small mu, as the micro sign", "\u03BC", 0xE6, 0x00},
      {"ohm sign, as capital omega", "\u2126", 0xEA, 0x00},
      {"n-ary summation, as capital sigma", "\u2211", 0xE4, 0x00},
      {"a letter", "q", 'q', 0x10},
  };
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  ExpectEachKeyReachesThePc(program, cases);
}

// A book in code page 866: the terminal shows its Cyrillic letters, on the
// screen and in the window title, and typed Cyrillic letters reach the PC
// as the page's bytes.
TEST_F(TerminalProgramTest, ACyrillicBookIsShownAndTypedInItsOwnLetters) {
  BookSpec book;
  book.code_page = 866;
  PageSpec page;
  page.title = "\x83\xAB\xA0\xA2\xA0";  // Глава
  page.top = 5;
  page.left = 10;
  page.rows = 4;
  page.columns = 40;
  page.lines = {
      " \x91\xEA\xA5\xE8\xEC \xA6\xA5 \xA5\xE9\xF1",                   // Съешь же ещё
      " \x01\x98\xA8\xE0\xAE\xAA\xA0\xEF\x01 \xCD\xCD \xB0\xB1 \xFC",  // *Широкая* ══ ░▒ №
  };
  page.links = {{4, 2, 1, "\x84\xA0\xAB\xA5\xA5"},    // Далее
                {4, 20, 1, "\x8D\xA0\xA7\xA0\xA4"}};  // Назад
  book.pages = {page};
  WriteProgramWithBook(LEAFWELL_PROGRAM, book_, book, {});
  page_ = FindCodePage(866);

  PtyProgram program(Options());
  ExpectPageWith(program, "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451");
  AnswerAsAModernTerminal(program);
  ASSERT_TRUE(program.PumpUntil([&] {
    return program.output().find("\x1b]2;\u0413\u043B\u0430\u0432\u0430\x1b\\") !=
           std::string::npos;
  })) << "no Cyrillic title";
  const std::vector<KeyCase> cases = {
      {"capital zhe", "\u0416", 0x86, 0x00},
      {"small zhe", "\u0436", 0xA6, 0x00},
      {"small io", "\u0451", 0xF1, 0x00},
      {"numero sign", "\u2116", 0xFC, 0x00},
      {"a light shade, on every page", "\u2591", 0xB0, 0x00},
      {"a Latin letter", "q", 'q', 0x10},
  };
  ExpectEachKeyReachesThePc(program, cases);

  // A Cyrillic letter selects the link that begins with it: the cursor
  // goes from the first link to the second, 18 columns on, and back.
  const std::optional<Dump> first = ReadDump(dump_);
  ASSERT_TRUE(first);
  for (const auto& [letter, column] : {std::pair{"\u041D", first->cursor_column + 18},
                                       std::pair{"\u0414", first->cursor_column}}) {
    SCOPED_TRACE(letter);
    program.Send(letter);
    EXPECT_TRUE(program.PumpUntil([&, column = column] {
      const std::optional<Dump> dump = ReadDump(dump_);
      return dump && dump->cursor_row == first->cursor_row && dump->cursor_column == column;
    })) << "the cursor did not move to the link";
  }
}

TEST_F(TerminalProgramTest, MouseSwitchOffLeavesTheTerminalsMouseAlone) {
  MakeBook({.mouse_switch = false});
  PtyProgram program(Options());
  ExpectShowsFrame(program);
  EXPECT_EQ(program.terminal().mouse_mode(), 0);
  EXPECT_EQ(program.output().find("\x1b[?100"), std::string::npos) << "mouse reporting asked for";
}

TEST_F(TerminalProgramTest, RejectedBookPrintsThreeLinesAndLeavesTheTerminal) {
  MakeBook({.corrupt = true});
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  SpawnOptions options = Options();
  options.stdout_fd = out[1];
  PtyProgram program(options);
  close(out[1]);
  int status = 0;
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::string printed(4096, '\0');
  printed.resize(static_cast<size_t>(std::max<ssize_t>(0, read(out[0], printed.data(), 4096))));
  close(out[0]);
  const std::string notice_end = printed.substr(printed.find("\r\n") + 2);
  EXPECT_EQ(printed.rfind(std::string(kTitle) + "\r\n", 0), 0u) << printed;
  EXPECT_EQ(notice_end.substr(notice_end.find("\r\n") + 2),
            "Unable to install - File has been modified.\r\n");
  EXPECT_EQ(program.output(), "\a") << "only the bell reaches the terminal";
  EXPECT_EQ(program.terminal().bells(), 1);
  EXPECT_TRUE(SameModes(program.modes(), program.initial_modes()));
}

TEST_F(TerminalProgramTest, WithoutATerminalPrintsTheLinesAndEnds) {
  const PlainRun run = RunWithoutTerminal({book_}, {});
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
  EXPECT_EQ(run.out.rfind(std::string(kTitle) + "\r\n", 0), 0u) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "something was drawn";
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
}  // namespace leafwell

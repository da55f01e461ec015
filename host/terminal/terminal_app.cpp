#include "host/terminal/terminal_app.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/records.h"
#include "host/session/program_code_page.h"
#include "host/session/run_viewer.h"
#include "host/terminal/signal_watch.h"
#include "host/terminal/terminal_session.h"
#include "pc/simulated/simulated_pc.h"

namespace leafwell {
namespace {

// The variables the program reads, found in one pass over the environment
// (each getenv is a pass of its own); the first of a name counts, as with
// getenv. Null where a variable is not set.
struct Environment {
  const char* lc_all = nullptr;
  const char* lc_ctype = nullptr;
  const char* lang = nullptr;
  const char* no_color = nullptr;
  const char* colorterm = nullptr;
  const char* dump_screen = nullptr;
  const char* term = nullptr;
};

// The value of `entry` when it sets `name` and `value` is not yet found.
void Take(const char* entry, const char* name, const char*& value) {
  if (value != nullptr) return;
  const size_t length = strlen(name);
  if (strncmp(entry, name, length) == 0 && entry[length] == '=') value = entry + length + 1;
}

Environment ReadEnvironment() {
  Environment e;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* text = *entry;
    switch (text[0]) {  // one compare for most variables
      case 'L':
        Take(text, "LC_ALL", e.lc_all);
        Take(text, "LC_CTYPE", e.lc_ctype);
        Take(text, "LANG", e.lang);
        Take(text, "LEAFWELL_DUMP_SCREEN", e.dump_screen);
        break;
      case 'N':
        Take(text, "NO_COLOR", e.no_color);
        break;
      case 'C':
        Take(text, "COLORTERM", e.colorterm);
        break;
      case 'T':
        Take(text, "TERM", e.term);
        break;
      default:
        break;
    }
  }
  return e;
}

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// The locale for characters, as the C library picks it: LC_ALL, else
// LC_CTYPE, else LANG; null when none is set.
const char* CharacterLocale(const Environment& e) {
  for (const char* value : {e.lc_all, e.lc_ctype, e.lang}) {
    if (Set(value)) return value;
  }
  return nullptr;
}

ColourMode ChooseColours(const Environment& e) {
  if (Set(e.no_color)) return ColourMode::kMonochrome;
  if (e.colorterm != nullptr &&
      (strcmp(e.colorterm, "truecolor") == 0 || strcmp(e.colorterm, "24bit") == 0)) {
    return ColourMode::kTrueColour;
  }
  return ColourMode::kAnsi16;
}

// A standard file closed by whoever started the program would be taken by
// the next descriptor it opens (the terminal, the self-pipe), and the title
// lines would go there: each closed one is /dev/null instead. Asking each
// for its flags tells (EBADF), at a fraction of a poll on a terminal.
void KeepStandardFilesOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {  // a lower one was free after all
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

bool LocaleIsUtf8(const char* name) {
  if (name == nullptr) return false;
  const char* dot = strchr(name, '.');
  // The character set's name without case, dashes and underscores.
  char codeset[8];
  size_t length = 0;
  for (const char* p = dot != nullptr ? dot + 1 : name; *p != '\0' && *p != '@'; ++p) {
    if (*p == '-' || *p == '_') continue;
    if (length == sizeof codeset - 1) return false;
    codeset[length++] = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  }
  codeset[length] = '\0';
  return strcmp(codeset, "utf8") == 0;
}

namespace {

// All but the book's code page, which the session of the program itself
// takes from the viewer's trailer (TerminalSession::FollowTitles).
TerminalRunSettings SettingsBesideTheBook(const char* program_file, const char* command_tail,
                                          const Environment& environment) {
  KeepStandardFilesOpen();
  TerminalRunSettings settings;
  SessionOptions& options = settings.session;
  options.render.utf8 = LocaleIsUtf8(CharacterLocale(environment));
  options.render.colours = ChooseColours(environment);
  options.dump_path = environment.dump_screen;

  MachineConfig& config = settings.machine;
  config.own_path = program_file;
  config.command_tail = command_tail;
  // Without colours the PC has a monochrome adapter, so the viewer itself
  // picks its monochrome colours.
  if (options.render.colours == ColourMode::kMonochrome) config.adapter = ProfileForCode(1);
  return settings;
}

}  // namespace

TerminalRunSettings TerminalSettings(const char* program_file, const char* command_tail) {
  TerminalRunSettings settings =
      SettingsBesideTheBook(program_file, command_tail, ReadEnvironment());
  settings.session.render.code_page = &ProgramCodePage(program_file);
  return settings;
}

bool TerminalCanAddressCursor(const char* term) {
  return term != nullptr && *term != '\0' && strcmp(term, "dumb") != 0;
}

bool ProgramHasBook(const char* program_file) {
  const int fd = open(program_file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  uint8_t bytes[kTrailerSize];
  const bool read = fstat(fd, &info) == 0 && info.st_size >= kTrailerSize &&
                    pread(fd, bytes, kTrailerSize, info.st_size - kTrailerSize) == kTrailerSize;
  close(fd);
  return read && DecodeTrailer(bytes).magic == kTrailerMagic;
}

int RunViewerInTerminal(const char* program_file, const char* command_tail) {
  const Environment environment = ReadEnvironment();
  const TerminalRunSettings settings =
      SettingsBesideTheBook(program_file, command_tail, environment);
  const SessionOptions& options = settings.session;
  const MachineConfig& config = settings.machine;

  // The handlers go in once the first frame is out (the session's Idle).
  SignalWatch::Hold();
  SimulatedPc pc(config);
  TerminalSession session(pc, options);
  const char* term = environment.term;
  int exit_code = 1;
  if (session.has_terminal() && !TerminalCanAddressCursor(term)) {
    ByteBuffer message;
    message += "leafwell: needs a terminal that can address the cursor (TERM is ";
    message += term != nullptr && *term != '\0' ? term : "not set";
    message += ")\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, message.data(), message.size());
  } else {
    exit_code = RunViewerInSession(pc, session, [&session, program_file](const Viewer* viewer) {
      session.FollowTitles(viewer, program_file);
    });
  }
  SignalWatch::Release();
  return exit_code;
}

}  // namespace leafwell

#include "host/terminal/terminal_app.h"

#include <ctype.h>
#include <fcntl.h>
#include <poll.h>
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

bool EnvironmentSet(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && *value != '\0';
}

// The locale for characters, as the C library picks it: LC_ALL, else
// LC_CTYPE, else LANG; null when none is set.
const char* CharacterLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (EnvironmentSet(variable)) return getenv(variable);
  }
  return nullptr;
}

ColourMode ChooseColours() {
  if (EnvironmentSet("NO_COLOR")) return ColourMode::kMonochrome;
  const char* colorterm = getenv("COLORTERM");
  if (colorterm != nullptr &&
      (strcmp(colorterm, "truecolor") == 0 || strcmp(colorterm, "24bit") == 0)) {
    return ColourMode::kTrueColour;
  }
  return ColourMode::kAnsi16;
}

// A standard file closed by whoever started the program would be taken by
// the next descriptor it opens (the terminal, the self-pipe), and the title
// lines would go there: each closed one is /dev/null instead. One poll
// tells of all three (a closed one is POLLNVAL).
void KeepStandardFilesOpen() {
  pollfd files[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (poll(files, 3, 0) < 0) return;
  for (int fd = 0; fd <= 2; ++fd) {
    if (!(files[fd].revents & POLLNVAL)) continue;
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
TerminalRunSettings SettingsBesideTheBook(const char* program_file, const char* command_tail) {
  KeepStandardFilesOpen();
  TerminalRunSettings settings;
  SessionOptions& options = settings.session;
  options.render.utf8 = LocaleIsUtf8(CharacterLocale());
  options.render.colours = ChooseColours();
  options.dump_path = getenv("LEAFWELL_DUMP_SCREEN");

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
  TerminalRunSettings settings = SettingsBesideTheBook(program_file, command_tail);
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
  const TerminalRunSettings settings = SettingsBesideTheBook(program_file, command_tail);
  const SessionOptions& options = settings.session;
  const MachineConfig& config = settings.machine;

  // The handlers go in once the first frame is out (the session's Idle).
  SignalWatch::Hold();
  SimulatedPc pc(config);
  TerminalSession session(pc, options);
  const char* term = getenv("TERM");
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

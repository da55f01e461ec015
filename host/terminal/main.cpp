// The leafwell program: the viewer with its book appended, shown on the
// terminal it runs in. Its own file is the running executable. The plain
// viewer, with no book behind it, answers --help and --version; a book
// program passes every argument to the book as its command tail.
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

#include "host/terminal/behind_bss.h"
#include "host/terminal/terminal_app.h"
#include "pc/simulated/plain_vector.h"

namespace {

constexpr char kUsage[] =
    "Usage: leafwell [--help | --version]\n"
    "\n"
    "leafwell is the Leafwell viewer without a book. A book is built onto it\n"
    "with 'leafbook build SOURCE -o PROGRAM'; PROGRAM then shows the book's\n"
    "pages in this terminal ('PROGRAM /B' in monochrome colours).\n"
    "\n"
    "Keys in a book: Tab and the arrows choose a link, Enter follows it,\n"
    "Page Down goes on, Page Up goes back, Home goes to the first page,\n"
    "/ finds text (F3 the next place), F1 shows the index of the titles,\n"
    "Esc leaves. The mouse: a click follows a link, the wheel turns pages,\n"
    "the right button leaves. See leafwell(1) and leafbook(1).\n";

constexpr char kVersion[] = "leafwell (Leafwell) " LEAFWELL_VERSION "\n";

// Writes text to standard output; the exit code, 1 when it could not.
int Print(const char* text) {
  size_t length = strlen(text);
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    text += n;
    length -= static_cast<size_t>(n);
  }
  return 0;
}

// The program's own file: the absolute name it was started by, which the
// kernel hands the program (AT_EXECFN) and keeps for its whole run, else
// the running executable as /proc names it. The first look-up in /proc is
// among the dearest calls of a process's start (tens of microseconds);
// a shell's search of PATH always gives an absolute name.
const char* OwnFile() {
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started != nullptr && started[0] == '/' && strlen(started) < PATH_MAX) return started;
  LEAFWELL_BEHIND_BSS static char named[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", named, PATH_MAX - 1);
  named[length > 0 ? length : 0] = '\0';
  return named;
}

}  // namespace

int main(int argc, char** argv) {
  const char* own = OwnFile();
  if (argc == 2 && !leafwell::ProgramHasBook(own)) {
    if (strcmp(argv[1], "--version") == 0) return Print(kVersion);
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) return Print(kUsage);
  }
  // The command tail as DOS keeps it: what follows the program's name,
  // blank first.
  leafwell::ByteBuffer tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  tail += '\0';
  return leafwell::RunViewerInTerminal(own, tail.data());
}

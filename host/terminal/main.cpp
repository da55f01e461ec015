// The leafwell program: the viewer with its book appended, shown on the
// terminal it runs in. Its own file is the running executable. The plain
// viewer, with no book behind it, answers --help and --version; a book
// program passes every argument to the book as its command tail.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "host/terminal/terminal_app.h"
#include "pc/simulated/plain_vector.h"

namespace {

constexpr char kUsage[] =
    "Usage: leafwell [--help | --version]\n"
    "\n"
    "leafwell is the Leafwell viewer without a book. A book is built onto it\n"
    "with 'leafbook build SOURCE -o PROGRAM'; PROGRAM then shows the book's\n"
    "pages in this terminal ('PROGRAM /B' in monochrome colours). See\n"
    "leafwell(1) and leafbook(1).\n";

}  // namespace

int main(int argc, char** argv) {
  char own[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
  own[length > 0 ? length : 0] = '\0';
  if (argc == 2 && !leafwell::ProgramHasBook(own)) {
    if (strcmp(argv[1], "--version") == 0) {
      fputs("leafwell (Leafwell) " LEAFWELL_VERSION "\n", stdout);
      return fflush(stdout) == 0 ? 0 : 1;
    }
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
      fputs(kUsage, stdout);
      return fflush(stdout) == 0 ? 0 : 1;
    }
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

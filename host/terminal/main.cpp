// The leafwell program: the viewer with its book appended, shown on the
// terminal it runs in. Its own file is the running executable.
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include "host/terminal/terminal_app.h"
#include "pc/simulated/plain_vector.h"

int main(int argc, char** argv) {
  char own[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
  own[length > 0 ? length : 0] = '\0';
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

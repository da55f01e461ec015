// The leafwell program: the viewer with its book appended, shown on the
// terminal it runs in. Its own file is the running executable.
#include <limits.h>
#include <unistd.h>

#include <string>

#include "host/terminal/terminal_app.h"

int main(int argc, char** argv) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string own = length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
  // The command tail as DOS keeps it: what follows the program's name,
  // blank first.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return leafwell::RunViewerInTerminal(own, tail);
}

// Attaches a generated test book to the leafwell program, for the benchmark
// and for trying the program by hand:
//   make_test_book LEAFWELL OUTPUT [PAGES] [--mouse-off] [--corrupt]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "test_book.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s LEAFWELL OUTPUT [PAGES] [--mouse-off] [--corrupt]\n", argv[0]);
    return 2;
  }
  int pages = 30;
  leafwell::ProgramOptions options;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mouse-off") == 0) {
      options.mouse_switch = false;
    } else if (std::strcmp(argv[i], "--corrupt") == 0) {
      options.corrupt = true;
    } else {
      pages = std::stoi(argv[i]);
    }
  }
  try {
    leafwell::WriteProgramWithBook(argv[1], argv[2], leafwell::TerminalTestBook(pages), options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

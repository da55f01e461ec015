// leafbook: the authoring tool for Leafwell books.
#include <iostream>
#include <string_view>

#include "tools/leafbook/cli.h"
#include "tools/leafbook/commands.h"

namespace {

constexpr char kUsage[] = R"(Usage: leafbook COMMAND [ARGUMENTS]

Commands:
  build SOURCE -o OUT [--viewer PROGRAM]   compile a book and attach it
  attach BOOKFILE --viewer PROGRAM -o OUT  move a book onto another viewer
  check FILE                               check a book against the format
  dump FILE [--json]                       show a book's records
  unpack FILE -o SOURCE                    turn a book back into source
  render FILE [--page N] [--keys KEYS] [--mono] --format FORMAT [-o OUT]
                                           draw what the viewer shows
  view FILE [/B]                           open a book in this terminal
  export web FILE -o PAGE.html             the book as one web page

Options:
  -h, --help   this text
  --version    the version of leafbook

'leafbook COMMAND --help' tells more about each.
)";

struct Command {
  std::string_view name;
  int (*run)(const leafwell::Arguments&);
};

constexpr Command kCommands[] = {
    {"build", leafwell::BuildCommand},   {"attach", leafwell::AttachCommand},
    {"check", leafwell::CheckCommand},   {"dump", leafwell::DumpCommand},
    {"unpack", leafwell::UnpackCommand}, {"render", leafwell::RenderCommand},
    {"view", leafwell::ViewCommand},     {"export", leafwell::ExportCommand},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return leafwell::kExitUsage;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    std::cout << kUsage;
    return leafwell::kExitSuccess;
  }
  if (name == "--version") {
    std::cout << "leafbook (Leafwell) " LEAFWELL_VERSION "\n";
    return leafwell::kExitSuccess;
  }
  for (const Command& command : kCommands) {
    if (command.name == name) return command.run(leafwell::Arguments(argv + 2, argv + argc));
  }
  std::cerr << "leafbook: unknown command \"" << name << "\"\n" << kUsage;
  return leafwell::kExitUsage;
}

// leafbook: the authoring tool for Leafwell books.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/io/message_text.h"
#include "tools/leafbook/io/standard_output.h"

namespace {

constexpr char kUsage[] = R"(Usage: leafbook COMMAND [ARGUMENTS]

Commands:
  build SOURCE -o OUT [--viewer PROGRAM]   compile a book and attach it
  import FILE.md... -o SOURCE              lay Markdown out as a book source
  attach BOOKFILE --viewer PROGRAM -o OUT  move a book onto another viewer
  check FILE                               check a book against the format
  dump FILE [--json]                       show a book's records
  unpack FILE -o SOURCE                    turn a book back into source
  render FILE [--page N] [--keys KEYS] [--mono] --format FORMAT [-o OUT]
                                           draw what the viewer shows
  view FILE [/B]                           open a book in this terminal
  view --watch SOURCE [/B]                 ... and show it anew on every save
  export web FILE -o PAGE.html             the book as one web page
  export html FILE -o DIR|FILE.html        the book as plain web pages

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
    {"import", leafwell::ImportCommand},
};

// The command's exit status; an exception ends the command with a message,
// never with an abort.
int Run(const Command& command, const leafwell::Arguments& args) {
  try {
    return command.run(args);
  } catch (const std::bad_alloc&) {
    leafwell::Complain(std::cerr, std::string(command.name), "out of memory");
  } catch (const std::exception& failure) {
    leafwell::Complain(std::cerr, std::string(command.name), failure.what());
  }
  return leafwell::kExitInput;
}

// Runs the command line; found becomes the command's name once it is known.
int Main(int argc, char** argv, std::string_view& found) {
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
    if (command.name != name) continue;
    found = command.name;
    return Run(command, leafwell::Arguments(argv + 2, argv + argc));
  }
  std::cerr << "leafbook: unknown command " << leafwell::Quoted(name) << "\n" << kUsage;
  return leafwell::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  leafwell::CheckedStandardOutput out;
  std::string_view name;
  int status = Main(argc, argv, name);
  std::string error;
  if (!out.Finish(error)) {
    std::cerr << "leafbook" << (name.empty() ? "" : " ") << name << ": "
              << leafwell::VisibleText(error) << '\n';
    if (status == leafwell::kExitSuccess) status = leafwell::kExitInput;
  }
  return status;
}

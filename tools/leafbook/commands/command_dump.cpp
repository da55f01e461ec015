#include <iostream>

#include "book/book_reader.h"
#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/program/dump.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook dump FILE [--json]

Shows the book at the end of FILE record by record: trailer, header, each
page (window, frame, colours, links, rows as expanded), the link table and
the title order. Texts are shown in UTF-8.

Options:
  --json       print one JSON document instead of text
  -h, --help   this text

Exit status: 0 shown, 1 no book in FILE, 2 bad usage.
)";

}  // namespace

int DumpCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(args, {{"--json", false}});
  if (line.help) return std::cout << kUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("dump", line.error);
  if (line.positional.size() != 1) return UsageError("dump", "give one FILE");

  InputFiles inputs;
  std::vector<uint8_t> file;
  const std::optional<RawBook> book = ReadInputBook(inputs, "dump", line.positional[0], file);
  if (!book) return kExitInput;
  if (line.has("--json")) {
    DumpJson(*book, std::cout);
  } else {
    DumpText(*book, std::cout);
  }
  return kExitSuccess;
}

}  // namespace leafwell

#include <iostream>

#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/commands/markdown_options.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/output_file.h"
#include "tools/leafbook/markdown/markdown_book.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook import FILE.md... -o SOURCE [OPTIONS]

Lays Markdown documents out as a book source that builds as it is and can
be edited further. The first level-1 heading (else the first file's name)
is page 1, a contents page with a link to every section. A section that
would run over more than a few pages gives its sub-headings pages of their
own and lists them. Page Down reads the whole document in order; each
page's foot links to the contents and to the section above, and says
where Page Down leads. Links to headings and to the other files named
become links between pages; other addresses are numbered and listed at
the end of their section.

Characters outside code page 437 are shown by their nearest stand-ins (a
warning names each), raw HTML by its text.

Options:
  -o SOURCE          the book source to write (replaced only on success)
  -h, --help         this text

Exit status: 0 written, 1 a problem with the files or the format's limits,
2 bad usage.
)";

}  // namespace

int ImportCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(args, WithMarkdownOptions({{"-o", true}}));
  if (line.help) return std::cout << kUsage << '\n' << kMarkdownOptionsHelp, kExitSuccess;
  if (!line.error.empty()) return UsageError("import", line.error);
  if (line.positional.empty()) return UsageError("import", "give the Markdown FILE.md to import");
  if (!line.has("-o")) return UsageError("import", "give the source to write with -o SOURCE");
  MarkdownRequest request;
  request.files = line.positional;
  std::string error;
  if (!ReadMarkdownOptions(line, request, error)) return UsageError("import", error);

  Diagnostics diagnostics;
  std::string source;
  InputFiles inputs;
  const bool made = MarkdownSource(request, source, diagnostics, &inputs);
  diagnostics.Print(std::cerr);
  if (!made) {
    Complain(
        std::cerr, "import",
        std::to_string(diagnostics.errors()) + " error(s); " + line.get("-o") + " not written");
    return kExitInput;
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(source.data()),
                                       source.size());
  if (!WriteOutput(line.get("-o"), bytes, {}, inputs, error)) {
    Complain(std::cerr, "import", error);
    return kExitInput;
  }
  return kExitSuccess;
}

}  // namespace leafwell

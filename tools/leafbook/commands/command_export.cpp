#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/export/html_book.h"
#include "tools/leafbook/export/web_export.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/output_file.h"
#include "tools/leafbook/program/viewer_program.h"
#include "tools/leafbook/render/builtin_font.h"
#include "tools/leafbook/render/psf_font.h"

namespace leafwell {
namespace {

constexpr char kWebUsage[] =
    R"(Usage: leafbook export web FILE -o PAGE.html [--viewer PAGE] [--font PSF]
                                  [--mouse on|off]

Writes the book in FILE as one self-contained web page that runs the viewer
in the browser: the page holds the viewer, the book, the font and the
colours, asks nothing of the network, and works opened from disk or served.
FILE is any Leafwell program or book file; only the book goes into the page.
Add ?mono to the page's address for monochrome colours, as with /B.

Options:
  -o PAGE.html     the page to write (- for standard output)
  --viewer PAGE    the web viewer's page (default: web, the one built in
                   leafbook's build tree, build-web/leafwell-web.html, or
                   the one installed with leafbook)
  --font PSF       an 8x16 PSF font file (default: the font built into
                   leafbook, which render uses too)
  --mouse on|off   the mouse switch; by default the one in FILE's NameRecord
                   when its program part is a viewer installed with
                   leafbook (terminal, dos, windows), else on
  -h, --help       this text

Exit status: 0 written, 1 no book in FILE or a file problem, 2 bad usage.
)";

// The NameRecord of the file's program part, when it is one of the viewers
// installed with leafbook (terminal, DOS, Windows) with only its NameRecord
// changed.
std::optional<NameRecordSettings> NameRecordOfProgram(const std::vector<uint8_t>& file,
                                                      InputFiles& inputs) {
  const size_t program_size = ProgramPartSize(file);
  if (program_size == file.size()) return std::nullopt;
  const std::span<const uint8_t> program(file.data(), program_size);
  for (const char* name : {"terminal", "dos", "windows"}) {
    std::vector<uint8_t> viewer;
    std::string error;
    if (!inputs.Read(ViewerPath(name), viewer, error)) continue;
    const auto settings = NameRecordAgainst(
        program, std::span<const uint8_t>(viewer.data(), ProgramPartSize(viewer)));
    if (settings) return settings;
  }
  return std::nullopt;
}

int ExportWeb(const Arguments& args) {
  const CommandLine line = ParseCommandLine(
      args, {{"-o", true}, {"--viewer", true}, {"--font", true}, {"--mouse", true}});
  if (line.help) return std::cout << kWebUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("export", line.error);
  if (line.positional.size() != 1) return UsageError("export", "give one FILE");
  if (!line.has("-o")) return UsageError("export", "give the page to write with -o PAGE.html");
  const std::string mouse = line.get("--mouse");
  if (line.has("--mouse") && mouse != "on" && mouse != "off") {
    return UsageError("export", "--mouse takes on or off");
  }
  const std::string& path = line.positional[0];

  InputFiles inputs;
  std::vector<uint8_t> file;
  if (!ReadInput(inputs, "export", path, file)) return kExitInput;
  std::string error;
  WebPageParts parts;
  if (!CutBook(file, parts.book, error)) {
    std::cerr << FormatFileDiagnostic(Severity::kError, path, error) << '\n';
    return kExitInput;
  }
  if (!parts.book.damage.empty()) {
    std::cerr << FormatFileDiagnostic(Severity::kWarning, path,
                                      parts.book.damage + "; it goes into the page as it lies")
              << '\n';
  }
  if (line.has("--mouse")) {
    parts.mouse_switch = mouse == "on" ? 1 : 0;
  } else if (const auto settings = NameRecordOfProgram(file, inputs)) {
    parts.mouse_switch = settings->mouse_switch;
  }
  const CodePage& code_page = FileTextPage(file);
  parts.font = BuiltinFont(code_page);
  if (line.has("--font") &&
      !LoadPsfFont(line.get("--font"), code_page, parts.font, inputs, error)) {
    Complain(std::cerr, "export", error);
    return kExitInput;
  }
  const std::string viewer = line.get("--viewer", "web");
  const std::string viewer_path = ViewerPath(viewer);
  std::vector<uint8_t> page;
  if (!inputs.Read(viewer_path, page, error)) {
    Complain(std::cerr, "export", error + MissingViewerNote(viewer));
    return kExitInput;
  }
  parts.viewer_page.assign(page.begin(), page.end());
  parts.first_screen = FirstScreen(parts.book);
  std::string html;
  if (!ComposeWebPage(parts, html, error)) {
    Complain(std::cerr, "export", viewer_path + ": " + error);
    return kExitInput;
  }
  if (!WriteOutput(line.get("-o"), html, {}, inputs, error)) {
    Complain(std::cerr, "export", error);
    return kExitInput;
  }
  return kExitSuccess;
}

constexpr char kHtmlUsage[] =
    R"(Usage: leafbook export html FILE -o DIR|FILE.html [--font PSF] [--mono] [--lang CODE]
                                   [--damaged]

Writes the book in FILE as plain web pages that need no script: each page
as the viewer draws it, in text, with its links as real links, its text and
links also for screen readers and print, and an index named by the first
page's title. The pages ask nothing of the network: the one file holds its
font and styles, a folder's pages share DIR/leafwell.css and
DIR/leafwell-pc.ttf. FILE is any Leafwell
program or book file. A book that fails its check (leafbook check) is not
exported unless --damaged is given.

  -o DIR        one file per page, DIR/page-N.html, the index,
                DIR/index.html, and the shared style sheet and font
                (DIR is made when missing)
  -o FILE.html  the whole book in one file: the index, then page N as the
                element with id page-N (- for standard output)
  --font PSF    an 8x16 PSF font file to make the pages' font of (default:
                the font built into leafbook, which render uses too)
  --mono        the colours as with /B
  --lang CODE   the language of the book's text (default: en)
  --damaged     export the book even when it fails its check, as it lies
  -h, --help    this text

Exit status: 0 written, 1 no book in FILE, a book that fails its check or a
file problem, 2 bad usage.
)";

bool EndsWithHtml(const std::string& path) {
  for (std::string_view suffix : {".html", ".htm"}) {
    if (path.size() > suffix.size() &&
        std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

int ExportHtml(const Arguments& args) {
  const CommandLine line = ParseCommandLine(
      args,
      {{"-o", true}, {"--font", true}, {"--mono", false}, {"--lang", true}, {"--damaged", false}});
  if (line.help) return std::cout << kHtmlUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("export", line.error);
  if (line.positional.size() != 1) return UsageError("export", "give one FILE");
  if (!line.has("-o")) return UsageError("export", "give a folder or FILE.html with -o");
  const std::string lang = line.get("--lang", "en");
  if (!IsLanguageTag(lang)) return UsageError("export", "--lang takes a code such as en or pt-BR");
  const std::string& path = line.positional[0];
  const std::string out = line.get("-o");

  InputFiles inputs;
  std::vector<uint8_t> file;
  const DamagedBook damaged = line.has("--damaged") ? DamagedBook::kForced : DamagedBook::kRefused;
  if (!ReadInputBook(inputs, "export", path, file, damaged)) return kExitInput;
  std::string error;
  const CodePage& code_page = FileTextPage(file);
  ScreenFont font = BuiltinFont(code_page);
  if (line.has("--font") && !LoadPsfFont(line.get("--font"), code_page, font, inputs, error)) {
    Complain(std::cerr, "export", error);
    return kExitInput;
  }
  HtmlBook book;
  book.lang = lang;
  if (!ReadHtmlBook(file, font, line.has("--mono"), book, error)) {
    std::cerr << FormatFileDiagnostic(Severity::kError, path, error) << '\n';
    return kExitInput;
  }

  if (out == "-" || EndsWithHtml(out)) {
    if (!WriteOutput(out, HtmlDocument(book), {}, inputs, error)) {
      Complain(std::cerr, "export", error);
      return kExitInput;
    }
    return kExitSuccess;
  }
  std::error_code made;
  std::filesystem::create_directories(out, made);
  if (made || !std::filesystem::is_directory(out)) {
    Complain(
        std::cerr, "export",
        out + ": cannot make the folder" + (made ? " (" + made.message() + ")" : std::string()));
    return kExitInput;
  }
  const bool written = HtmlFolder(book, [&](const std::string& name, const std::string& text) {
    return WriteOutput((std::filesystem::path(out) / name).string(), text, {}, inputs, error);
  });
  if (!written) {
    Complain(std::cerr, "export", error);
    return kExitInput;
  }
  return kExitSuccess;
}

struct ExportFormat {
  std::string_view name;
  int (*run)(const Arguments&);
};

constexpr ExportFormat kFormats[] = {
    {"web", ExportWeb},
    {"html", ExportHtml},
};

constexpr char kExportUsage[] = R"(Usage: leafbook export FORMAT FILE -o OUT

Formats:
  web   one web page that runs the viewer in the browser
  html  plain web pages, one per page and an index, or one file

'leafbook export FORMAT --help' tells more about each.
)";

}  // namespace

int ExportCommand(const Arguments& args) {
  if (args.empty()) return UsageError("export", "give a format: web or html");
  if (args[0] == "--help" || args[0] == "-h") return std::cout << kExportUsage, kExitSuccess;
  for (const ExportFormat& format : kFormats) {
    if (format.name == args[0]) return format.run(Arguments(args.begin() + 1, args.end()));
  }
  return UsageError("export", "unknown format \"" + args[0] + "\" (known: web, html)");
}

}  // namespace leafwell

#include <algorithm>
#include <iostream>

#include "book/book_reader.h"
#include "codepage/text.h"
#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/commands/commands.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/io/output_file.h"
#include "tools/leafbook/render/builtin_font.h"
#include "tools/leafbook/render/png_image.h"
#include "tools/leafbook/render/psf_font.h"
#include "tools/leafbook/render/render_output.h"
#include "tools/leafbook/render/screen_capture.h"
#include "tools/leafbook/source/colours.h"

namespace leafwell {
namespace {

constexpr char kUsage[] = R"(Usage: leafbook render FILE [--page PAGE] [--keys KEYS] [--mono]
                       --format text|cells|ansi|png [-o OUT] [--font PSF]

Draws what the viewer shows for the book in FILE: the real viewer runs on
the simulated PC until it waits for input. Without --page and --keys that is
the screen at start.

Options:
  --page PAGE       show this page first (link 1 selected, empty history):
                    its number, or its title as written after = in the
                    source
  --keys KEYS       then play these keys and mouse events, separated by
                    blanks: Tab Enter Esc Space PgUp PgDn Up Down Left Right
                    ShiftTab Home End, a single character (B, 7), key:CC:SS,
                    move:ROW,COLUMN, press:left|right|middle, release:...,
                    click:left|right|middle, click:ROW,COLUMN
  --mono            run as with /B (monochrome colours)
  --format FORMAT   text: the characters; cells: the characters, an empty
                    line, then the attributes as two hex digits per cell;
                    ansi: the characters with terminal colours; png: a
                    640 x 400 picture (8x16 font, CGA colours)
  -o OUT            write to OUT instead of standard output (png needs it;
                    - is standard output)
  --font PSF        an 8x16 PSF font file for png, read through the book's
                    code page (default: the font built into leafbook for
                    that code page, from Debian's console fonts)
  -h, --help        this text

Exit status: 0 drawn, 1 no book in FILE or a file problem, 2 bad usage.
)";

// The number of the page whose title is the UTF-8 text title, or 0 with a
// message (naming a title that differs only in case, when there is one).
int PageTitled(const RawBook& book, const std::string& title, std::string& message) {
  std::string near;
  for (size_t p = 0; p < book.pages.size(); ++p) {
    const std::string own = ToUtf8(BookTextPage(book), book.pages[p].title);
    if (own == title) return static_cast<int>(p) + 1;
    if (near.empty() && AsciiLower(own) == AsciiLower(title)) near = own;
  }
  message = "no page is titled \"" + title + "\"";
  if (!near.empty()) message += "; did you mean \"" + near + "\"?";
  return 0;
}

}  // namespace

int RenderCommand(const Arguments& args) {
  const CommandLine line = ParseCommandLine(args, {{"--page", true},
                                                   {"--keys", true},
                                                   {"--mono", false},
                                                   {"--format", true},
                                                   {"-o", true},
                                                   {"--font", true}});
  if (line.help) return std::cout << kUsage, kExitSuccess;
  if (!line.error.empty()) return UsageError("render", line.error);
  if (line.positional.size() != 1) return UsageError("render", "give one FILE");
  const std::string format = line.get("--format");
  if (format != "text" && format != "cells" && format != "ansi" && format != "png") {
    return UsageError("render", "give --format text, cells, ansi or png");
  }
  if (format == "png" && !line.has("-o")) return UsageError("render", "png needs -o OUT");
  CaptureRequest request;
  request.keys = line.get("--keys");
  request.mono = line.has("--mono");
  const std::string wanted = line.get("--page");
  const auto number = ParseNumber(wanted, 32767);
  if (line.has("--page") && number && *number < 1) {
    return UsageError("render", "--page takes a page number from 1, or a title");
  }
  if (number) request.page = *number;

  InputFiles inputs;
  std::vector<uint8_t> file;
  const std::optional<RawBook> book = ReadInputBook(inputs, "render", line.positional[0], file);
  if (!book) return kExitInput;
  std::string error;
  if (line.has("--page") && !number) {
    std::string message;
    const int page = PageTitled(*book, wanted, message);
    if (page == 0) {
      Complain(std::cerr, "render", message);
      return kExitInput;
    }
    request.page = page;
  }
  // A book that says it has no pages (a count of 0 or below) shows page 1,
  // as in the viewers.
  const int last_page = std::max<int>(book->header.page_count, 1);
  if (request.page > last_page) {
    Complain(std::cerr, "render", "the book has pages 1 to " + std::to_string(last_page));
    return kExitInput;
  }
  std::vector<uint16_t> cells;
  if (!CaptureScreen(file, request, cells, error)) {
    Complain(std::cerr, "render", error);
    return error.rfind("--keys", 0) == 0 ? kExitUsage : kExitInput;
  }

  const CodePage& page = BookTextPage(*book);
  std::vector<uint8_t> bytes;
  if (format == "png") {
    ScreenFont font = BuiltinFont(page);
    if (line.has("--font") && !LoadPsfFont(line.get("--font"), page, font, inputs, error)) {
      Complain(std::cerr, "render", error);
      return kExitInput;
    }
    const std::vector<uint8_t> rgb = DrawCells(cells, kScreenRows, kScreenColumns, font);
    if (!EncodePng(rgb, kScreenColumns * kGlyphWidth, kScreenRows * kGlyphHeight, bytes, error)) {
      Complain(std::cerr, "render", error);
      return kExitInput;
    }
  } else {
    const std::string text = format == "text"    ? RenderText(cells, page)
                             : format == "cells" ? RenderCells(cells, page)
                                                 : RenderAnsi(cells, page);
    bytes.assign(text.begin(), text.end());
  }
  if (!WriteOutput(line.get("-o", "-"), bytes, {}, inputs, error)) {
    Complain(std::cerr, "render", error);
    return kExitInput;
  }
  return kExitSuccess;
}

}  // namespace leafwell

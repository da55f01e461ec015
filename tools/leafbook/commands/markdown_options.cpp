#include "tools/leafbook/commands/markdown_options.h"

#include "book/limit_check.h"
#include "tools/leafbook/source/colours.h"

namespace leafwell {
namespace {

bool ReadOption(const CommandLine& line, const char* name, int min, int max, int& out,
                std::string& error) {
  if (!line.has(name)) return true;
  const auto value = ParseNumber(line.get(name), max);
  if (!value || *value < min) {
    error =
        std::string(name) + " takes a number " + std::to_string(min) + ".." + std::to_string(max);
    return false;
  }
  out = *value;
  return true;
}

}  // namespace

const char kMarkdownOptionsHelp[] = R"(Markdown options:
  --columns N        the window's columns (24..78; default 76)
  --rows N           the window's rows at most (8..23; default 23)
  --split-level N    headings of levels 1..N start pages (default: as each
                     section's length asks)
  --defaults FILE    directives for every page (@window, @frame, @colours,
                     @book); its @window size is the default window
  --codepage N       the code page of the book's text: 437, 850 (Western
                     European), 852 (Central European), 857 (Turkish), 866
                     (Cyrillic) or 737 (Greek); default: the first that
                     holds every letter of the text
)";

std::vector<OptionSpec> WithMarkdownOptions(std::vector<OptionSpec> own) {
  for (const char* name : {"--columns", "--rows", "--split-level", "--defaults", "--codepage"}) {
    own.push_back({name, true});
  }
  return own;
}

bool ReadMarkdownOptions(const CommandLine& line, MarkdownRequest& request, std::string& error) {
  request.defaults = line.get("--defaults");
  if (line.has("--codepage")) {
    const auto number = ParseNumber(line.get("--codepage"), 65535);
    if (!number || FindCodePage(static_cast<unsigned>(*number)) == nullptr) {
      error = "--codepage takes 437, 850, 852, 857, 866 or 737";
      return false;
    }
    request.code_page = static_cast<unsigned>(*number);
  }
  return ReadOption(line, "--columns", kMinImportColumns, kMaxColumns, request.columns, error) &&
         ReadOption(line, "--rows", kMinImportRows, kMaxRows, request.rows, error) &&
         ReadOption(line, "--split-level", 1, 6, request.split_level, error);
}

}  // namespace leafwell

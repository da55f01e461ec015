// The options of the commands that take Markdown: --columns, --rows,
// --split-level, --defaults, --codepage.
#pragma once

#include <string>
#include <vector>

#include "tools/leafbook/commands/cli.h"
#include "tools/leafbook/markdown/markdown_book.h"

namespace leafwell {

// The options the commands share: --columns, --rows, --split-level,
// --defaults. Fills the request; false with a message for bad values.
// The command's own options come first in the list.
std::vector<OptionSpec> WithMarkdownOptions(std::vector<OptionSpec> own);
bool ReadMarkdownOptions(const CommandLine& line, MarkdownRequest& request, std::string& error);

// What the options say, for a command's --help.
extern const char kMarkdownOptionsHelp[];

}  // namespace leafwell

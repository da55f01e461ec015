// Markdown files to a book source, as import, build and view --watch take
// them: the files read, the window from the options and the defaults file,
// the laid-out source text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/io/input_files.h"
#include "tools/leafbook/markdown/markdown_import.h"

namespace leafwell {

// Whether a file name is taken for Markdown (.md, .markdown, any case).
bool IsMarkdownName(const std::string& path);

// The smallest window a document is laid out in.
inline constexpr int kMinImportColumns = 24;
inline constexpr int kMinImportRows = 8;

struct MarkdownRequest {
  std::vector<std::string> files;
  std::string defaults;  // a file of directives, empty for none
  // From the options; 0 when not given.
  int columns = 0, rows = 0, split_level = 0;
  unsigned code_page = 0;  // --codepage; 0: the defaults file's, else chosen by the text
};

// The files laid out, and the comment and directive lines that stand
// before the pages of its source; false with every message in diagnostics.
// MarkdownSource without the writing.
bool ImportMarkdownBook(const MarkdownRequest& request, ImportedBook& book, std::string& preamble,
                        Diagnostics& diagnostics, InputFiles* inputs = nullptr);

// The book source for the files, or false (with every message in
// diagnostics). The window: the options, else the defaults file's @window
// size, else 76 columns by up to 23 rows; kept on the screen with the
// defaults' position and shadow.
// The files read are noted in inputs, when given.
bool MarkdownSource(const MarkdownRequest& request, std::string& source, Diagnostics& diagnostics,
                    InputFiles* inputs = nullptr);

// The program file for the Markdown files: their source, built.
bool BuildMarkdownProgram(const MarkdownRequest& request, std::span<const uint8_t> viewer,
                          const std::string& viewer_name, std::vector<uint8_t>& out,
                          Diagnostics& diagnostics, InputFiles* inputs = nullptr);

}  // namespace leafwell

// Parses the lines of a book source into its pages and settings. A line is
//   # ...        a comment (a "#" in the first column),
//   @directive   a setting (an "@" in the first column),
//   = Title      the start of a page (an "=" in the first column),
//   anything else, a text row of the current page.
// docs/book-format.md describes the whole source format.
#pragma once

#include <string>
#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_model.h"

namespace leafwell {

SourceBook ParseSource(const std::vector<SourceLine>& lines, const std::string& main_file,
                       Diagnostics& diagnostics);

// Reads the file and its includes (noted in inputs, when given), then parses
// them.
SourceBook ParseSourceFile(const std::string& path, Diagnostics& diagnostics,
                           InputFiles* inputs = nullptr);

}  // namespace leafwell

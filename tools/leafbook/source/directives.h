// The @ lines of a book source: page settings (@window, @frame, @colours,
// @next, @flow), placed links (@link) and book-wide settings (@book).
#pragma once

#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_model.h"

namespace leafwell {

// What a directive line may change: the settings of the page it is in (or
// the defaults, before the first page), that page's links (null before the
// first page) and the book's settings.
struct DirectiveTarget {
  PageSettings& settings;
  std::vector<SourceLink>* links;
  BookSettings& book;
  const CodePage& code_page;  // of the texts the directive holds
};

// Whether the line is "@book codepage ...": the one directive read before
// all others, since it decides how every text is stored.
bool IsCodePageDirective(const SourceLine& line);

// Parses one line that begins with "@" and applies it.
void ApplyDirective(const SourceLine& line, DirectiveTarget target, Diagnostics& diagnostics);

}  // namespace leafwell

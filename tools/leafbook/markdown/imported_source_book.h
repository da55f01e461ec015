// An imported book as the source parser reads the text WriteImportedSource
// writes of it, made without that text: the same pages, titles, window
// sizes, rows, links and places (lines, columns, each byte's column), so
// that `build X.md` compiles what `import` then `build` compiles and says
// the same at the same places, without writing, splitting and parsing a
// source of some megabytes.
#pragma once

#include <optional>
#include <string>

#include "tools/leafbook/markdown/markdown_import.h"
#include "tools/leafbook/source/source_model.h"

namespace leafwell {

// The parsed source of WriteImportedSource(book, preamble), named file, or
// nothing where the parser would read more from its text or say something
// of it: a preamble of more than comments and blank lines (a defaults
// file's directives), a title or link its text cannot hold as it is (the
// emphasis byte, no text), a window size past the directive's numbers.
std::optional<SourceBook> ImportedSourceBook(const ImportedBook& book, const std::string& preamble,
                                             const std::string& file);

}  // namespace leafwell

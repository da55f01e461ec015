// An imported book written out as a book source that a person can go on
// editing: each page's rows exactly as laid out (one source line a row,
// with escapes where the row's characters would mean something else), the
// window's size, and the next-page step where a section continues.
#pragma once

#include <string>

#include "tools/leafbook/markdown/markdown_import.h"

namespace leafwell {

// preamble (comments and directives, one per line) stands before the first
// page: the defaults every page gets.
std::string WriteImportedSource(const ImportedBook& book, const std::string& preamble);

}  // namespace leafwell

// Checks a book read from a file against the limits and the layout that an
// authoring tool keeps: counts, link numbers, windows, link placement, line
// lengths, targets, reads past the end of the file and regions that do not
// abut (errors), and what a reader may miss (warnings).
#pragma once

#include <string>

#include "book/book_reader.h"
#include "tools/leafbook/io/diagnostics.h"

namespace leafwell {

// What a check looks for: everything, or only what makes the book wrong (for
// a book just written, where only an error matters: the warnings, every one
// about what the viewer would show, are left unsaid and not worked out).
enum class CheckScope { kAll, kErrors };

void CheckBook(const RawBook& book, const std::string& file, Diagnostics& diagnostics,
               CheckScope scope = CheckScope::kAll);

// "page 3 \"Title\"" for messages: the page number and its title, shortened.
std::string PageLabel(const RawBook& book, size_t page_index);

}  // namespace leafwell

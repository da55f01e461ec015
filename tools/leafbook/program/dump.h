// A book's records in a readable form: as text for people, or as JSON for
// programs.
#pragma once

#include <ostream>

#include "book/book_reader.h"

namespace leafwell {

void DumpText(const RawBook& book, std::ostream& out);
void DumpJson(const RawBook& book, std::ostream& out);

}  // namespace leafwell

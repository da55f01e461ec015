// Turns a book back into source. For a book laid out as `leafbook build`
// lays it out, building the source gives the same bytes again; for any
// other book within the limits it gives a book that shows the same screens,
// and warnings say where that cannot hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "tools/leafbook/program/viewer_program.h"

namespace leafwell {

struct UnpackResult {
  std::string source;                 // UTF-8
  std::vector<std::string> warnings;  // what the source cannot keep
};

UnpackResult UnpackBook(const RawBook& book, const std::optional<NameRecordSettings>& name_record);

}  // namespace leafwell

// Turns a parsed book source into the book's pages: resolves link targets,
// sizes and places windows, applies the defaults, and checks every limit of
// the format, reporting each breach at the source line it comes from.
#pragma once

#include <optional>
#include <string>

#include "book/book_writer.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/source/source_model.h"

namespace leafwell {

// What a page gets when neither it nor the defaults say otherwise.
inline constexpr int kDefaultFrameStyle = 1;
inline constexpr uint8_t kDefaultFrameColour = 0x1F;     // white on blue
inline constexpr uint8_t kDefaultTextColour = 0x1F;      // white on blue
inline constexpr uint8_t kDefaultEmphasisColour = 0x1E;  // yellow on blue
inline constexpr uint8_t kDefaultLinkColour = 0x70;      // black on light grey
inline constexpr char kDefaultSignature[] = "Leafwell book";
inline constexpr char kDefaultProgramName[] = "HANDBOOK.EXE";

struct CompiledBook {
  BookSpec layout;
  std::string program_name = kDefaultProgramName;  // the NameRecord's fallback name
  uint8_t mouse_switch = 1;
};

struct CompileOptions {
  // Links on one page that share a first letter are warned about; a laid
  // out document's contents page has them by nature.
  bool warn_shared_letters = true;
};

// The book, or nothing when the source has errors (all of them reported).
std::optional<CompiledBook> CompileBook(const SourceBook& source, Diagnostics& diagnostics,
                                        const CompileOptions& options = {});

}  // namespace leafwell

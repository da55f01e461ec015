// The limits every book must keep so that the viewer shows it as intended,
// checked the same way for a book being built from source and for a book
// read from a file. The caller says where each breach lies: a source line,
// or a page and link of the file.
#pragma once

#include <string>
#include <vector>

#include "book/limits.h"

namespace leafwell {

struct LinkFacts {
  int row = 0, column = 0, length = 0;
  int target = 0;  // page number; 0 when the link has none
};

struct PageFacts {
  int top = 0, left = 0, rows = 0, columns = 0;
  int frame_style = 1;  // as stored: negative with a shadow
  int link_count = 0;
  std::vector<LinkFacts> links;
  std::vector<int> line_lengths;   // expanded characters, per row
  std::vector<int> coded_lengths;  // coded bytes, per row; empty when not known
};

// What a breach is about, so that the caller can point at it.
enum class LimitSubject {
  kWindowSize,      // rows or columns
  kWindowPosition,  // the window or its shadow off the screen
  kFrameStyle,
  kLinkCount,      // index: the first link beyond the limit
  kLine,           // index: the row (0-based); position: first character too many
  kCodedLine,      // index: the row (0-based)
  kLinkPlacement,  // index: the link (0-based)
  kLinkRow,
  kLinkTarget,
};

struct LimitBreach {
  LimitSubject subject;
  int index = 0;
  int position = 0;
  std::string message;
};

// Every breach of one page, in the order rows, window, frame, links.
std::vector<LimitBreach> CheckPageLimits(const PageFacts& page, int page_count);

// Messages for the counts; empty when they keep the limits.
std::string CheckPageCount(int page_count);
std::string CheckPageLinkCount(int link_count);
std::string CheckGlobalLinkCount(int link_count);

}  // namespace leafwell

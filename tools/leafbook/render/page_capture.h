// Every page of a book as the viewer draws it, for exports that show the
// pages without running the viewer: the real core on the simulated PC
// shows each page as a followed link would (empty history, no link
// selected yet), and says where its links and its down arrow lie and where
// they lead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leafwell {

// Cells of one screen row, 1-based and cut to the screen; row 0 when none
// of them lies on it.
struct CellSpan {
  int row = 0;
  int first_column = 0;
  int last_column = 0;
  bool on_screen() const { return row != 0; }
};

struct CapturedLink {
  int target = 0;  // the page following the link shows
  CellSpan cells;  // the cells the viewer colours for it
};

struct CapturedPage {
  std::vector<uint16_t> cells;      // 80 x 25: character low, attribute high
  uint8_t selected_colour = 0;      // the colour of the selected link
  std::vector<CapturedLink> links;  // in link order
  int next_page = 0;                // where Page Down and the down arrow lead; 0 for nowhere
  CellSpan arrow;                   // the down arrow's cell
  // The text rows as shown: the first columns - 1 characters of each row
  // (code page bytes, emphasis markers blanked, link texts written in).
  std::vector<std::string> rows;
};

// Pages 1 to the book's page count (page 1 alone when the count is not
// positive, as the viewer shows page 1 then), or false with a reason.
// mono runs the viewer as with /B.
bool CapturePages(const std::vector<uint8_t>& file, bool mono, std::vector<CapturedPage>& pages,
                  std::string& error);

}  // namespace leafwell

#include "tools/leafbook/render/page_capture.h"

#include <map>

#include "host/scripted/scripted_machine.h"
#include "pc/simulated/cell_vectors.h"
#include "tools/leafbook/render/screen_capture.h"

namespace leafwell {
namespace {

CellSpan Cut(int row, int first, int last) {
  if (row < 1 || row > kScreenRows || last < 1 || first > kScreenColumns || first > last) return {};
  return {row, first < 1 ? 1 : first, last > kScreenColumns ? kScreenColumns : last};
}

// The cells RecolourLink colours: the link text and one cell on either side,
// counted in 16 bits as the viewer counts them.
CellSpan LinkCells(const PageWindowState& window, const LinkSlotEntry& slot) {
  const uint16_t position = static_cast<uint16_t>(slot.packed_position);
  const int16_t row = static_cast<int16_t>(window.top + (position >> 8));
  const int16_t first = static_cast<int16_t>(window.left + (position & 0xFF));
  const int16_t last = static_cast<int16_t>(first + slot.length + 1);
  return Cut(row, first, last);
}

}  // namespace

bool CapturePages(const std::vector<uint8_t>& file, bool mono, std::vector<CapturedPage>& pages,
                  std::string& error) {
  MachineOptions options;
  options.machine.command_tail = mono ? "/B" : "";
  ScriptedMachine machine(file, options);
  Viewer& viewer = machine.viewer();
  if (!viewer.StartUp()) {
    error = RejectionMessage(machine.pc());
    return false;
  }
  const int count = viewer.Header().page_count < 1 ? 1 : viewer.Header().page_count;
  // Where a stored target leads is what ShowPage makes of it.
  std::map<int16_t, int> shown_for;
  auto shown = [&](int16_t target) {
    const auto known = shown_for.find(target);
    if (known != shown_for.end()) return known->second;
    viewer.CurrentPage = target;
    viewer.ShowPage();
    return shown_for[target] = viewer.CurrentPage;
  };

  pages.assign(static_cast<size_t>(count), {});
  viewer.CurrentPage = 1;
  viewer.PrepareScreen();
  for (int n = 1; n <= count; ++n) {
    CapturedPage& page = pages[static_cast<size_t>(n) - 1];
    viewer.CurrentPage = static_cast<int16_t>(n);
    viewer.ShowPage();
    page.cells = CellsUnderPointer(machine.pc());
    page.selected_colour = viewer.SelectedLinkColour;
    const PageWindowState window = viewer.PageWindow;
    for (int r = 0; r < window.rows; ++r) {
      const int shown_columns = window.columns > 1 ? window.columns - 1 : 0;
      page.rows.emplace_back(reinterpret_cast<const char*>(viewer.TextRows[r]),
                             static_cast<size_t>(shown_columns));
    }
    std::vector<int16_t> targets;
    for (int i = 0; i < viewer.LinkCount; ++i) {
      page.links.push_back({0, LinkCells(window, viewer.LinkSlot[i])});
      targets.push_back(viewer.LinkSlot[i].target_page);
    }
    if (viewer.NextPageFlag != 0 && n < viewer.Header().page_count) {
      page.next_page = n + 1;
      page.arrow = Cut(window.bottom - 1, window.right, window.right);
    }
    // Last, as it shows other pages.
    for (size_t i = 0; i < targets.size(); ++i) page.links[i].target = shown(targets[i]);
  }
  return true;
}

}  // namespace leafwell

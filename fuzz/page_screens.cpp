#include "fuzz/page_screens.h"

#include <algorithm>

#include "fuzz/memory_file.h"
#include "pc/simulated/cell_vectors.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {

std::vector<Cells> PageScreens(std::span<const uint8_t> file, int limit) {
  const MemoryFile program(file);
  MachineConfig config;
  config.own_path = program.path();
  SimulatedPc pc(config);
  Viewer viewer(pc, StartupOptions{.open_read_only = true});
  std::vector<Cells> screens;
  if (!viewer.StartUp()) return screens;
  viewer.PrepareScreen();
  const int pages = std::min<int>(viewer.Header().page_count, limit);
  for (int page = 1; page <= pages; ++page) {
    viewer.CurrentPage = static_cast<int16_t>(page);
    viewer.CurrentLink = 1;
    viewer.ShowPage();
    viewer.HighlightLink();
    screens.push_back(CellsUnderPointer(pc));
  }
  return screens;
}

}  // namespace leafwell

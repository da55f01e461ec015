// Fuzz target: the whole viewer on one book on the simulated PC.
//
// Input: byte 0 is the length n of a key and mouse script, the next n bytes
// are the script (viewer_script.h), the rest is the program file. The viewer
// opens the file read-only from memory, shows each page up to kPageLimit,
// goes back to page 1 and plays the script, then gets Esc. It must then
// leave, end with exit code 0 and put the screen and the cursor back exactly
// as they were before it drew anything.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "fuzz/viewer_script.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace {

using namespace leafwell;

// Keeps one input to a few milliseconds.
constexpr int16_t kPageLimit = 32;

// Thrown by the idle handler when the viewer still waits for input after Esc.
struct StillPolling {};

bool SameCursor(const CursorReading& a, const CursorReading& b) {
  return a.start == b.start && a.end == b.end && a.row == b.row && a.column == b.column;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t script_length = std::min<size_t>(data[0], size - 1);
  const std::span<const uint8_t> script(data + 1, script_length);
  const std::span<const uint8_t> file(data + 1 + script_length, size - 1 - script_length);

  const MemoryFile program(file);
  MachineConfig config;
  config.own_path = program.path();
  SimulatedPc pc(config);
  Viewer viewer(pc, StartupOptions{.open_read_only = true});

  if (!viewer.StartUp()) {
    FuzzCheck(pc.exited() && pc.exit_code() == 0, "a rejected book ends the program with code 0");
    return 0;
  }
  const std::vector<uint16_t> screen_before = pc.VisibleCells();
  const CursorReading cursor_before = pc.cursor();
  const bool cursor_visible_before = pc.cursor_visible();

  viewer.PrepareScreen();
  const int16_t pages = std::min(viewer.Header.page_count, kPageLimit);
  for (int16_t page = 2; page <= pages; ++page) {
    viewer.CurrentPage = page;
    viewer.CurrentLink = 1;
    viewer.ShowPage();
    viewer.HighlightLink();
  }
  if (pages > 1) {
    viewer.CurrentPage = 1;
    viewer.CurrentLink = 1;
    viewer.ShowPage();
  }

  ScriptPlayer player(script);
  bool esc_given = false;
  pc.SetIdleHandler([&] {
    if (player.PlayNext(pc)) return;
    if (esc_given) throw StillPolling{};
    pc.PushKey(0x1B, 0x01);
    esc_given = true;
  });
  try {
    viewer.NavigationLoop();
  } catch (const StillPolling&) {
    FuzzFailure("the viewer still waits for input after Esc",
                "page " + std::to_string(viewer.CurrentPage) + ", link " +
                    std::to_string(viewer.CurrentLink));
  }
  pc.SetIdleHandler(nullptr);
  viewer.Leave();

  FuzzCheck(pc.exited() && pc.exit_code() == 0, "leaving ends the program with code 0");
  FuzzCheck(pc.VisibleCells() == screen_before, "leaving puts the screen back as it was");
  FuzzCheck(SameCursor(pc.cursor(), cursor_before) && pc.cursor_visible() == cursor_visible_before,
            "leaving puts the cursor back as it was");
  return 0;
}

// Fuzz target: the whole viewer on one book on the simulated PC.
//
// Input: byte 0 is the length n of a key and mouse script, byte 1 chooses
// the machine (MachineByte), the next n bytes are the script
// (viewer_script.h), the rest is the program file, held in memory. The
// viewer opens it, shows each page up to kPageLimit, goes back to page 1 and
// plays the script, then gets Esc. It must then leave, end with exit code 0,
// put the screen and the cursor back exactly as they were before it drew
// anything, and leave the program file as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "fuzz/viewer_script.h"
#include "pc/simulated/cell_vectors.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace {

using namespace leafwell;

// Keeps one input to a few milliseconds.
constexpr int16_t kPageLimit = 32;

// The adapter code of the low four bits of the machine byte: 1 to 11 as they
// are, the others a colour VGA.
constexpr uint16_t kAdapterCodes[16] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 7, 7, 7, 7};

// Thrown by the idle handler when the viewer still waits for input after Esc.
struct StillPolling {};

bool SameCursor(const CursorReading& a, const CursorReading& b) {
  return a.start == b.start && a.end == b.end && a.row == b.row && a.column == b.column;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t machine = data[1];
  const size_t script_length = std::min<size_t>(data[0], size - 2);
  const std::span<const uint8_t> script(data + 2, script_length);
  const std::span<const uint8_t> file(data + 2 + script_length, size - 2 - script_length);

  using namespace machine_byte;
  const MemoryFile program(file);
  const auto unchanged = [&] {
    return program.Contents() == std::vector<uint8_t>(file.begin(), file.end());
  };
  MachineConfig config;
  config.own_path = program.path();
  config.adapter = ProfileForCode(kAdapterCodes[machine & 15]);
  if (machine & kMonoOption) config.command_tail = " /b";
  config.mouse_driver = (machine & kNoMouseDriver) == 0;
  SimulatedPc pc(config);
  uint8_t name_record[kNameRecordSize];
  for (uint16_t i = 0; i < kNameRecordSize; ++i) name_record[i] = NameRecord[i];
  if (machine & kMouseSwitchOff) name_record[kNameRecordMouseSwitch] = 0;
  Viewer viewer(pc, StartupOptions{.open_read_only = (machine & kReadWrite) == 0,
                                   .configuration_record = name_record});

  if (!viewer.StartUp()) {
    FuzzCheck(pc.exited() && pc.exit_code() == 0, "a rejected book ends the program with code 0");
    FuzzCheck(unchanged(), "the viewer leaves its program file as it was");
    return 0;
  }
  const std::vector<uint16_t> screen_before = VisibleCells(pc);
  const CursorReading cursor_before = pc.cursor();
  const bool cursor_visible_before = pc.cursor_visible();

  viewer.PrepareScreen();
  const int16_t pages = std::min(viewer.Header().page_count, kPageLimit);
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
  // After the script, Esc; a script that ends in the search's prompt gets a
  // second, the first having closed the prompt.
  int escs_given = 0;
  pc.SetIdleHandler([&] {
    if (player.PlayNext(pc)) return;
    if (escs_given == 2) throw StillPolling{};
    pc.PushKey(0x1B, 0x01);
    ++escs_given;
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
  FuzzCheck(VisibleCells(pc) == screen_before, "leaving puts the screen back as it was");
  FuzzCheck(SameCursor(pc.cursor(), cursor_before) && pc.cursor_visible() == cursor_visible_before,
            "leaving puts the cursor back as it was");
  FuzzCheck(unchanged(), "the viewer leaves its program file as it was");
  return 0;
}

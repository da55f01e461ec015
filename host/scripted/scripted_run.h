// A whole run of the viewer on the simulated PC, driven by a script: each
// time the viewer goes idle the next event is fed in. A run that asks for
// more input than its script holds stops with a failure instead of spinning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/scripted/scripted_machine.h"

namespace leafwell {

struct RunOptions : MachineOptions {
  // Stop once the script is used up and the viewer is idle again, without
  // Esc; the final screen is the one at that moment.
  bool stop_after_script = false;
  // Keep a snapshot of the screen after each event.
  bool snapshot_each_event = false;
  // Called once the machine exists, before the viewer starts: a test may lay
  // out the screen and the cursor the viewer will find.
  std::function<void(SimulatedPc&)> before_run;
};

struct Snapshot {
  ScreenPicture screen;         // as shown, the pointer drawn
  ScreenPicture under_pointer;  // the pointer taken out
  CursorReading cursor{};
  bool cursor_visible = false;
  // Where the navigation stood.
  int16_t page = 0;
  int16_t link = 0;
  int16_t history_depth = 0;
};

enum class RunEnd : uint8_t {
  kExited,              // the program ended
  kStoppedAfterScript,  // stop_after_script, with the program still running
  kScriptExhausted,     // the viewer wanted more input than the script held
  kReturned,            // the viewer returned without ending the program
};

struct RunResult {
  RunEnd end = RunEnd::kReturned;
  std::string failure;  // empty when the run went as asked
  Snapshot final;
  std::vector<Snapshot> after_events;  // with snapshot_each_event
  size_t events_used = 0;
  std::string stdout_text;
  int exit_code = -1;  // -1 while the program has not ended
  // The PC and the viewer as the run left them.
  std::unique_ptr<ScriptedMachine> machine;

  bool ok() const { return failure.empty(); }
  Viewer& viewer() const { return machine->viewer(); }
};

// Thrown from the idle handler when the script is used up; carries where the
// run stood.
class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

RunResult RunScript(const std::vector<uint8_t>& program_file, const Script& script,
                    const RunOptions& options = {});

}  // namespace leafwell

#include "host/scripted/scripted_run.h"

namespace leafwell {

namespace {

// Ends a run that was asked to stop after its script; never leaves RunScript.
struct StopAfterScript {};

Snapshot TakeSnapshot(ScriptedMachine& machine) {
  const Viewer& viewer = machine.viewer();
  return Snapshot{machine.Screen(),      machine.ScreenUnderPointer(),
                  machine.pc().cursor(), machine.pc().cursor_visible(),
                  viewer.CurrentPage,    viewer.CurrentLink,
                  viewer.HistoryDepth};
}

std::string WhereTheRunStood(ScriptedMachine& machine, size_t events_used) {
  const Viewer& viewer = machine.viewer();
  return "the script ran out after " + std::to_string(events_used) +
         " event(s) and the viewer is still waiting for input: page " +
         std::to_string(viewer.CurrentPage) + ", link " + std::to_string(viewer.CurrentLink) +
         " of " + std::to_string(viewer.LinkCount) + ", history depth " +
         std::to_string(viewer.HistoryDepth);
}

}  // namespace

RunResult RunScript(const std::vector<uint8_t>& program_file, const Script& script,
                    const RunOptions& options) {
  RunResult result;
  result.machine = std::make_unique<ScriptedMachine>(program_file, options);
  ScriptedMachine& machine = *result.machine;
  const std::vector<ScriptEvent>& events = script.events();

  machine.pc().SetIdleHandler([&] {
    if (options.snapshot_each_event && result.events_used > result.after_events.size()) {
      result.after_events.push_back(TakeSnapshot(machine));
    }
    if (result.events_used < events.size()) {
      machine.Apply(events[result.events_used++]);
      return;
    }
    if (options.stop_after_script) throw StopAfterScript{};
    throw ScriptExhausted(WhereTheRunStood(machine, result.events_used));
  });

  if (options.before_run) options.before_run(machine.pc());
  try {
    machine.viewer().Run();
    result.end = machine.pc().exited() ? RunEnd::kExited : RunEnd::kReturned;
    if (result.end == RunEnd::kReturned) {
      result.failure = "the viewer returned without ending the program";
    }
  } catch (const StopAfterScript&) {
    result.end = RunEnd::kStoppedAfterScript;
  } catch (const ScriptExhausted& exhausted) {
    result.end = RunEnd::kScriptExhausted;
    result.failure = exhausted.what();
  }
  machine.pc().SetIdleHandler(nullptr);

  result.final = TakeSnapshot(machine);
  if (options.snapshot_each_event && result.events_used > result.after_events.size()) {
    result.after_events.push_back(result.final);
  }
  const HostText& printed = machine.pc().captured_stdout();
  result.stdout_text.assign(printed.data(), printed.size());
  if (machine.pc().exited()) result.exit_code = machine.pc().exit_code();
  return result;
}

}  // namespace leafwell

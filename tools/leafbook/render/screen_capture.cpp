#include "tools/leafbook/render/screen_capture.h"

#include <stdexcept>

#include "host/scripted/scripted_machine.h"
#include "pc/simulated/cell_vectors.h"

namespace leafwell {
namespace {

// Thrown from the idle handler once the script is played: the viewer is
// waiting, and the screen is what it shows.
struct ScriptPlayed {};

}  // namespace

std::string RejectionMessage(const SimulatedPc& pc) {
  std::string message = "the viewer rejects the file: ";
  message.append(pc.captured_stdout().data(), pc.captured_stdout().size());
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

bool CaptureScreen(const std::vector<uint8_t>& file, const CaptureRequest& request,
                   std::vector<uint16_t>& cells, std::string& error) {
  Script script;
  try {
    script = Script::Parse(request.keys);
  } catch (const std::invalid_argument& bad) {
    error = std::string("--keys: ") + bad.what();
    return false;
  }
  MachineOptions options;
  options.machine.command_tail = request.mono ? "/B" : "";
  ScriptedMachine machine(file, options);
  size_t used = 0;
  machine.pc().SetIdleHandler([&] {
    if (used < script.events().size()) {
      machine.Apply(script.events()[used++]);
      return;
    }
    throw ScriptPlayed{};
  });
  Viewer& viewer = machine.viewer();
  try {
    if (!viewer.StartUp()) {
      error = RejectionMessage(machine.pc());
      return false;
    }
    viewer.CurrentPage = static_cast<int16_t>(request.page);
    viewer.PrepareScreen();
    viewer.NavigationLoop();
    viewer.Leave();
  } catch (const ScriptPlayed&) {
  }
  machine.pc().SetIdleHandler(nullptr);
  cells = CellsUnderPointer(machine.pc());
  return true;
}

}  // namespace leafwell

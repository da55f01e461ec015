#include "host/windows/console_app.h"

#include <memory>

#include "host/windows/console_session.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {

int RunViewerInConsole(const std::string& program_file, const std::string& command_tail) {
  MachineConfig config;
  config.own_path = program_file;
  config.command_tail = command_tail;

  SimulatedPc pc(config);
  ConsoleSession session(pc);
  pc.SetStdoutSink([&session](const char* text, size_t length) { session.Print(text, length); });
  pc.SetBellHandler([&session] { session.Bell(); });
  pc.SetIdleHandler([&session] { session.Idle(); });

  auto viewer = std::make_unique<Viewer>(pc, StartupOptions{.open_read_only = true});
  viewer->Run();
  session.Finish();
  return pc.exit_code();
}

}  // namespace leafwell

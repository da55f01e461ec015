#include "host/windows/console_app.h"

#include "host/windows/console_session.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {

int RunViewerInConsole(const char* program_file, const char* command_tail) {
  MachineConfig config;
  config.own_path = program_file;
  config.command_tail = command_tail;

  SimulatedPc pc(config);
  ConsoleSession session(pc);
  pc.SetStdoutSink([&session](const char* text, size_t length) { session.Print(text, length); });
  pc.SetBellHandler([&session] { session.Bell(); });
  pc.SetIdleHandler([&session] { session.Idle(); });

  // The viewer's fixed buffers are large: on the heap, not the stack.
  Viewer* viewer = new Viewer(pc, StartupOptions{.open_read_only = true});
  viewer->Run();
  delete viewer;
  session.Finish();
  return pc.exit_code();
}

}  // namespace leafwell

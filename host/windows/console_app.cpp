#include "host/windows/console_app.h"

#include "host/session/program_code_page.h"
#include "host/session/run_viewer.h"
#include "host/windows/console_session.h"
#include "pc/simulated/simulated_pc.h"

namespace leafwell {

int RunViewerInConsole(const char* program_file, const char* command_tail) {
  MachineConfig config;
  config.own_path = program_file;
  config.command_tail = command_tail;

  SimulatedPc pc(config);
  ConsoleSession session(pc, ProgramCodePage(program_file));
  return RunViewerInSession(pc, session);
}

}  // namespace leafwell

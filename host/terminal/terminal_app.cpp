#include "host/terminal/terminal_app.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/terminal/signal_watch.h"
#include "host/terminal/terminal_session.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {
namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

ColourMode ChooseColours() {
  if (EnvironmentSet("NO_COLOR")) return ColourMode::kMonochrome;
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColourMode::kTrueColour;
  }
  return ColourMode::kAnsi16;
}

void WriteStdout(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

}  // namespace

int RunViewerInTerminal(const std::string& program_file, const std::string& command_tail) {
  setlocale(LC_CTYPE, "");
  SessionOptions options;
  options.render.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  options.render.colours = ChooseColours();
  if (const char* dump = std::getenv("LEAFWELL_DUMP_SCREEN")) options.dump_path = dump;

  MachineConfig config;
  config.own_path = program_file;
  config.command_tail = command_tail;
  // Without colours the PC has a monochrome adapter, so the viewer itself
  // picks its monochrome colours.
  if (options.render.colours == ColourMode::kMonochrome) config.adapter = ProfileForCode(1);

  SignalWatch::Install();
  SimulatedPc pc(config);
  TerminalSession session(pc, options);
  pc.SetStdoutSink(WriteStdout);
  pc.SetBellHandler([&session] { session.Bell(); });
  pc.SetIdleHandler([&session] { session.Idle(); });

  auto viewer = std::make_unique<Viewer>(pc, StartupOptions{.open_read_only = true});
  viewer->Run();
  session.Finish();
  return pc.exit_code();
}

}  // namespace leafwell

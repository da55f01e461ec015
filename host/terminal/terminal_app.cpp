#include "host/terminal/terminal_app.h"

#include <cctype>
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

// The locale for characters, as the C library picks it: LC_ALL, else
// LC_CTYPE, else LANG; null when none is set.
const char* CharacterLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (EnvironmentSet(variable)) return std::getenv(variable);
  }
  return nullptr;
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

}  // namespace

bool LocaleIsUtf8(const char* name) {
  if (name == nullptr) return false;
  const char* dot = std::strchr(name, '.');
  std::string codeset;
  for (const char* p = dot != nullptr ? dot + 1 : name; *p != '\0' && *p != '@'; ++p) {
    if (*p != '-' && *p != '_') {
      codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
  }
  return codeset == "utf8";
}

int RunViewerInTerminal(const std::string& program_file, const std::string& command_tail) {
  SessionOptions options;
  options.render.utf8 = LocaleIsUtf8(CharacterLocale());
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
  pc.SetStdoutSink([&session](const char* text, size_t length) { session.Print(text, length); });
  pc.SetBellHandler([&session] { session.Bell(); });
  pc.SetIdleHandler([&session] { session.Idle(); });

  auto viewer = std::make_unique<Viewer>(pc, StartupOptions{.open_read_only = true});
  viewer->Run();
  session.Finish();
  return pc.exit_code();
}

}  // namespace leafwell

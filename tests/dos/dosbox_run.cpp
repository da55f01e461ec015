/*
 * Runs DOSBox on a temporary host directory that serves as its drive C:. The constructor makes the
 * directory, the caller adds files, Start writes the configuration and starts the process, and
 * Wait collects the exit status and the log; Run is Start followed by Wait. Each Wait needs a
 * Start before it, since it lets go of the process. Files that DOS wrote stay readable until the
 * DosboxRun is destroyed, which removes the whole directory.
 */
#include "tests/dos/dosbox_run.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace leafwell::dos {

namespace fs = std::filesystem;

// The environment variable takes precedence over build-dos in the source tree. An empty path means
// that LEAFWELL.EXE is not there, which callers test with empty().
fs::path DosBuildDirectory() {
  const char* from_environment = std::getenv("LEAFWELL_DOS_BUILD");
  const fs::path directory = from_environment != nullptr
                                 ? fs::path(from_environment)
                                 : fs::path(LEAFWELL_SOURCE_DIR) / "build-dos";
  return fs::exists(directory / "LEAFWELL.EXE") ? directory : fs::path();
}

std::vector<uint8_t> ReadBinaryFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // The stream buffer iterators hand over each byte as it is; formatted reading would skip white
  // space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBinaryFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// Settings are gathered by section before being written, so that a run with a display can add to a
// section instead of opening it a second time. The caller's commands go into [autoexec], after the
// mount and the change to drive C:.
std::string Conf(const fs::path& drive, const fs::path& captures,
                 const std::vector<std::string>& commands, const DosboxOptions& options) {
  std::map<std::string, std::map<std::string, std::string>> sections = {
      {"sdl", {{"fullscreen", "false"}, {"autolock", "false"}}},
      {"dosbox", {{"machine", options.machine}, {"memsize", "16"}}},
      {"cpu", {{"cycles", "max"}}},
      {"mixer", {{"nosound", "true"}}},
      {"speaker", {{"pcspeaker", "false"}, {"tandy", "off"}}},
      {"render", {{"frameskip", "0"}}},
  };
  // A display environment is what tells a run in a window from a headless one, here and in Start.
  if (!options.display_environment.empty()) {
    // Pixels as the emulated adapter makes them: no scaler, no aspect
    // correction; with the pointer not locked to the window, the host
    // pointer's place in the window is the emulated pointer's place.
    sections["sdl"].insert({{"output", "surface"},
                            {"windowresolution", "original"},
                            {"fulldouble", "false"},
                            {"sensitivity", "100"}});
    // insert leaves an existing key alone: these lines can add settings but not replace those
    // above.
    sections["render"].insert({{"aspect", "false"}, {"scaler", "none"}});
    sections["dosbox"].insert({"captures", captures.string()});
  }
  std::ostringstream conf;
  for (const auto& [section, settings] : sections) {
    conf << "[" << section << "]\n";
    for (const auto& [key, value] : settings) conf << key << "=" << value << "\n";
  }
  // The quotes keep a host path with spaces together as one argument.
  conf << "[autoexec]\n@echo off\nmount c \"" << drive.string() << "\"\nc:\n";
  for (const std::string& command : commands) conf << command << "\n";
  // Ends DOSBox itself after the last command, so that the end of the process tells Wait that the
  // commands are done.
  conf << "exit\n";
  return conf.str();
}

}  // namespace

DosboxRun::DosboxRun() {
  std::string pattern = (fs::temp_directory_path() / "leafwell-dosbox-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real directory name
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  root_ = pattern;
  drive_ = root_ / "c";
  fs::create_directory(drive_);
  fs::create_directory(captures());
}

DosboxRun::~DosboxRun() {
  // DOSBox is ended first, so that it cannot write into the directory while it is being removed.
  // The error_code overload reports failure without throwing, as a destructor must not throw.
  process_.reset();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void DosboxRun::AddFile(const std::string& dos_name, const std::vector<uint8_t>& bytes) {
  WriteBinaryFile(drive_ / dos_name, bytes);
}

// DOSBox's drive C: shows host names in upper case; files DOS made are
// upper case on the host as well.
std::vector<uint8_t> DosboxRun::ReadFile(const std::string& dos_name) const {
  return ReadBinaryFile(drive_ / dos_name);
}

bool DosboxRun::HasFile(const std::string& dos_name) const { return fs::exists(drive_ / dos_name); }

DosboxResult DosboxRun::Run(const std::vector<std::string>& commands,
                            const DosboxOptions& options) {
  Start(commands, options);
  return Wait(options.timeout);
}

void DosboxRun::Start(const std::vector<std::string>& commands, const DosboxOptions& options) {
  const fs::path conf = root_ / "dosbox.conf";
  const std::string text = Conf(drive_, captures(), commands, options);
  WriteBinaryFile(conf, std::vector<uint8_t>(text.begin(), text.end()));

  ProcessSpec launch;
  if (options.display_environment.empty()) {
    // Headless: no display is needed or used.
    launch.environment = EnvironmentWithout({"SDL_", "DISPLAY="});
    // The inherited SDL_ entries were dropped just before, so no second entry for this variable
    // can compete with it.
    launch.environment.emplace_back("SDL_VIDEODRIVER=dummy");
  } else {
    launch.environment = options.display_environment;
    launch.environment.emplace_back("SDL_VIDEODRIVER=x11");
  }
  launch.environment.emplace_back("SDL_AUDIODRIVER=dummy");
  // The program is looked up on PATH, and a failure to start it reaches the caller as an exception
  // from ChildProcess.
  launch.arguments = {"dosbox", "-conf", conf.string(), "-noconsole", "-exit"};
  launch.output = root_ / "dosbox.log";
  // DOSBox writes its own files relative to where it runs.
  launch.directory = root_;
  process_ = std::make_unique<ChildProcess>(launch);
}

// Waits for the commands to finish. A timeout is reported in the result, not thrown, and the log
// is returned either way, so that a test can show it with its failure.
DosboxResult DosboxRun::Wait(std::chrono::milliseconds timeout) {
  DosboxResult result;
  if (const std::optional<int> status = process_->WaitFor(timeout)) {
    result.exit_status = *status;
  } else {
    result.timed_out = true;
  }
  // Ends a DOSBox that is still running after a timeout, so that nothing more is written to the
  // log when it is read below.
  process_.reset();
  const std::vector<uint8_t> log = ReadBinaryFile(root_ / "dosbox.log");
  result.log.assign(log.begin(), log.end());
  return result;
}

}  // namespace leafwell::dos

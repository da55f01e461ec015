#include "tests/dos/dosbox_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace leafwell::dos {

namespace fs = std::filesystem;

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
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBinaryFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

std::string Conf(const fs::path& drive, const std::vector<std::string>& commands,
                 const DosboxOptions& options) {
  std::map<std::string, std::map<std::string, std::string>> sections = {
      {"sdl", {{"fullscreen", "false"}, {"autolock", "false"}}},
      {"dosbox", {{"machine", options.machine}, {"memsize", "16"}}},
      {"cpu", {{"cycles", "max"}}},
      {"mixer", {{"nosound", "true"}}},
      {"speaker", {{"pcspeaker", "false"}, {"tandy", "off"}}},
      {"render", {{"frameskip", "0"}}},
  };
  std::ostringstream conf;
  for (const auto& [section, settings] : sections) {
    conf << "[" << section << "]\n";
    for (const auto& [key, value] : settings) conf << key << "=" << value << "\n";
  }
  conf << "[autoexec]\n@echo off\nmount c \"" << drive.string() << "\"\nc:\n";
  for (const std::string& command : commands) conf << command << "\n";
  conf << "exit\n";
  return conf.str();
}

}  // namespace

DosboxRun::DosboxRun() {
  std::string pattern = (fs::temp_directory_path() / "leafwell-dosbox-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  root_ = pattern;
  drive_ = root_ / "c";
  fs::create_directory(drive_);
}

DosboxRun::~DosboxRun() {
  if (pid_ > 0) Wait(std::chrono::seconds(0));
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
  const std::string text = Conf(drive_, commands, options);
  WriteBinaryFile(conf, std::vector<uint8_t>(text.begin(), text.end()));

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name(*entry);
    if (name.starts_with("SDL_") || name.starts_with("DISPLAY=")) continue;
    environment.emplace_back(*entry);
  }
  // Headless: no display is needed or used.
  environment.emplace_back("SDL_VIDEODRIVER=dummy");
  environment.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const std::string log = (root_ / "dosbox.log").string();
  const std::string conf_path = conf.string();
  std::vector<std::string> arguments = {"dosbox", "-conf", conf_path, "-noconsole", "-exit"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // DOSBox writes its own files (captures) relative to where it runs.
  posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, "dosbox", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start dosbox");
  pid_ = pid;
}

DosboxResult DosboxRun::Wait(std::chrono::seconds timeout) {
  DosboxResult result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
  if (!result.timed_out && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  const std::vector<uint8_t> log = ReadBinaryFile(root_ / "dosbox.log");
  result.log.assign(log.begin(), log.end());
  return result;
}

}  // namespace leafwell::dos

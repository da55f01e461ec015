// One run of DOSBox, headless: a fresh directory mounted as C:, a generated
// dosbox.conf with the machine type and an autoexec that runs the scenario's
// commands and then exits. The process is ended by its PID when it outlives
// its time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace leafwell::dos {

// Where the DOS build put its programs (build-dos/ beside the sources, or
// $LEAFWELL_DOS_BUILD); empty when LEAFWELL.EXE is not there.
std::filesystem::path DosBuildDirectory();
std::vector<uint8_t> ReadBinaryFile(const std::filesystem::path& path);
void WriteBinaryFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

struct DosboxOptions {
  std::string machine = "svga_s3";  // hercules, cga, tandy, pcjr, ega, vgaonly, svga_s3
  std::chrono::seconds timeout{30};
  // Set for runs under an X server: DOSBox opens its window there.
  std::string display;
  std::map<std::string, std::string> extra_settings;  // "section.key" -> value
};

struct DosboxResult {
  bool timed_out = false;
  int exit_status = -1;
  std::string log;  // DOSBox's own output
};

class DosboxRun {
 public:
  DosboxRun();
  ~DosboxRun();
  DosboxRun(const DosboxRun&) = delete;
  DosboxRun& operator=(const DosboxRun&) = delete;

  // The directory that is drive C:.
  const std::filesystem::path& drive() const { return drive_; }
  void AddFile(const std::string& dos_name, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> ReadFile(const std::string& dos_name) const;
  bool HasFile(const std::string& dos_name) const;

  // Runs the commands on C: and waits for DOSBox to end.
  DosboxResult Run(const std::vector<std::string>& commands, const DosboxOptions& options = {});

  // Starts DOSBox and returns at once, for runs driven from outside; Wait
  // ends it (by PID, after the timeout) and collects the result.
  void Start(const std::vector<std::string>& commands, const DosboxOptions& options);
  DosboxResult Wait(std::chrono::seconds timeout);
  bool running() const { return pid_ > 0; }

 private:
  std::filesystem::path root_;
  std::filesystem::path drive_;
  int pid_ = -1;
};

}  // namespace leafwell::dos

// One run of DOSBox: a fresh directory mounted as C:, a generated
// dosbox.conf with the machine type and an autoexec that runs the scenario's
// commands and then exits. Headless, or in a window of an X display with
// nothing scaled (a text cell is 8 x 16 pixels) and screenshots going to
// captures(). The process is ended by its PID when it outlives its time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/dos/child_process.h"

namespace leafwell::dos {

// Where the DOS build put its programs (build-dos/ beside the sources, or
// $LEAFWELL_DOS_BUILD); empty when LEAFWELL.EXE is not there.
std::filesystem::path DosBuildDirectory();
std::vector<uint8_t> ReadBinaryFile(const std::filesystem::path& path);
void WriteBinaryFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

struct DosboxOptions {
  std::string machine = "svga_s3";  // hercules, cga, tandy, pcjr, ega, vgaonly, svga_s3
  std::chrono::seconds timeout{30};
  // The X display's environment for a windowed run; empty: headless.
  std::vector<std::string> display_environment;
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

  // The run's own folder: the drive, the configuration, the logs.
  const std::filesystem::path& root() const { return root_; }
  // Where screenshots go in a windowed run.
  std::filesystem::path captures() const { return root_ / "capture"; }

  // Runs the commands on C: and waits for DOSBox to end; after the timeout
  // it is ended by its PID.
  DosboxResult Run(const std::vector<std::string>& commands, const DosboxOptions& options = {});

  // The same in two steps, for runs driven from outside while they last.
  void Start(const std::vector<std::string>& commands, const DosboxOptions& options);
  int pid() const { return process_ ? process_->pid() : -1; }
  DosboxResult Wait(std::chrono::milliseconds timeout);

 private:
  std::filesystem::path root_;
  std::filesystem::path drive_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace leafwell::dos

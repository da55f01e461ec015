// The temporary file an output is written to before it is renamed over its
// target, so that the target is replaced whole or not at all. It is named
// ".TARGET.leafbook-tmp.PID" beside the target and removed when the write
// fails, the command throws, or SIGTERM, SIGINT or SIGHUP ends the command;
// one left behind by a run killed outright (SIGKILL) is recognised by its
// name and swept by the next write to the same target once its process is
// gone.
#pragma once

#include <sys/types.h>

#include <string>

namespace leafwell {

// The name of the temporary file for target (a name in a directory), made
// by process pid.
std::string TemporaryName(const std::string& target, pid_t pid);

// One temporary file at a time: the signal handlers know only one.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();  // removes the file unless it was renamed into place
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Sweeps what dead runs left for target, then creates the temporary file
  // for target in directory (an open descriptor, kept open by the caller
  // until the file is committed or destroyed). where names the directory
  // in messages.
  bool Create(int directory, const std::string& where, const std::string& target,
              std::string& error);
  int descriptor() const { return fd_; }
  // Closes the file and renames it over the target.
  bool Commit(std::string& error);

 private:
  void Disarm(bool rename_into_place);

  int directory_ = -1;
  int fd_ = -1;
  std::string name_;
  std::string target_;
  std::string where_;
};

}  // namespace leafwell

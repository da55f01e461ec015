// A program file held in memory (a memfd) and named by a path that the
// simulated DOS can open, so that a fuzz input touches no disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace leafwell {

class MemoryFile {
 public:
  explicit MemoryFile(std::span<const uint8_t> contents);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // /proc/self/fd/N: every open of it starts at offset 0 of the same bytes.
  const std::string& path() const { return path_; }
  // The bytes the file holds now.
  std::vector<uint8_t> Contents() const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace leafwell

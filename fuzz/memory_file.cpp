#include "fuzz/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace leafwell {

MemoryFile::MemoryFile(std::span<const uint8_t> contents) {
  fd_ = memfd_create("program-file", MFD_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("memfd_create failed");
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd_, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd_);
      throw std::runtime_error("cannot write the memory file");
    }
    done += static_cast<size_t>(n);
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

std::vector<uint8_t> MemoryFile::Contents() const {
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    at += n;
  }
  return bytes;
}

MemoryFile::~MemoryFile() { ::close(fd_); }

}  // namespace leafwell

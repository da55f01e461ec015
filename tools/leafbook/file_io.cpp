#include "tools/leafbook/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace leafwell {
namespace {

namespace fs = std::filesystem;

std::string Reason() { return std::strerror(errno); }

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code code;
  if (fs::is_directory(path, code)) {
    error = "\"" + path + "\" is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open \"" + path + "\": " + Reason();
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  if (static_cast<uint64_t>(size) > kMaxFileSize) {
    error = "\"" + path + "\" is larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
    return false;
  }
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (in.gcount() != size) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable,
                         std::string& error) {
  const fs::path target(path);
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write in \"" + directory.string() + "\": " + Reason();
    return false;
  }
  bool ok = true;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    if (n > 0) written += static_cast<size_t>(n);
  }
  const mode_t mode = (executable ? 0777 : 0666) & ~CurrentUmask();
  ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  if (ok && close(fd) != 0) ok = false;
  if (!ok) {
    error = "cannot write \"" + path + "\": " + Reason();
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write \"" + path + "\": " + Reason();
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace leafwell

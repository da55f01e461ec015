#include "tools/leafbook/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "book/records.h"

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

size_t ProgramPartSize(std::span<const uint8_t> file) {
  if (file.size() < kTrailerSize) return file.size();
  const uint8_t* trailer = file.data() + file.size() - kTrailerSize;
  if (ReadU16(trailer) != kTrailerMagic) return file.size();
  const uint32_t header = ReadU32(trailer + 2);
  if (uint64_t{header} + kHeaderSize > file.size() - kTrailerSize) return file.size();
  if (ReadU16(file.data() + header + 48) != kHeaderMagic) return file.size();
  return header;
}

std::vector<size_t> FindNameRecord(std::span<const uint8_t> program) {
  std::vector<size_t> found;
  const uint8_t* pattern = kDeliveredNameRecord;
  auto at = program.begin();
  while (found.size() < 2) {
    at = std::search(at, program.end(), pattern, pattern + kNameRecordSize);
    if (at == program.end()) break;
    found.push_back(static_cast<size_t>(at - program.begin()));
    ++at;
  }
  return found;
}

void PatchNameRecord(std::vector<uint8_t>& program, size_t offset, const std::string& name,
                     uint8_t mouse_switch) {
  uint8_t* record = program.data() + offset;
  std::fill(record, record + kNameRecordNameLength, uint8_t{' '});
  std::copy_n(name.begin(), std::min(name.size(), size_t{kNameRecordNameLength}), record);
  record[kNameRecordMouseSwitch] = mouse_switch;
}

std::optional<NameRecordSettings> NameRecordAgainst(std::span<const uint8_t> program,
                                                    std::span<const uint8_t> viewer) {
  const std::vector<size_t> found = FindNameRecord(viewer);
  if (found.size() != 1 || program.size() != viewer.size()) return std::nullopt;
  const size_t at = found[0];
  if (!std::equal(program.begin(), program.begin() + at, viewer.begin()) ||
      !std::equal(program.begin() + at + kNameRecordMouseSwitch + 1, program.end(),
                  viewer.begin() + at + kNameRecordMouseSwitch + 1)) {
    return std::nullopt;
  }
  NameRecordSettings settings;
  settings.name.assign(program.begin() + at, program.begin() + at + kNameRecordNameLength);
  settings.name.erase(settings.name.find_last_not_of(' ') + 1);
  settings.mouse_switch = program[at + kNameRecordMouseSwitch];
  return settings;
}

std::string DefaultViewerPath() {
  std::error_code code;
  const fs::path self = fs::read_symlink("/proc/self/exe", code);
  if (code) return "leafwell";
  return (self.parent_path() / "leafwell").string();
}

}  // namespace leafwell

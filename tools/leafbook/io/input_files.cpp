#include "tools/leafbook/io/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace leafwell {
namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Why a file that is there is no input, or an empty string for a regular file.
std::string TypeProblem(const std::string& path, mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return Quoted(path) + " is a directory";
  const char* kind = S_ISFIFO(mode)                   ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "a special file";
  return Quoted(path) + " is " + kind + ", not a regular file";
}

FileStamp StampOf(const struct stat& info) {
  return {{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)},
          static_cast<int64_t>(info.st_size),
          info.st_mtim.tv_sec,
          info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec,
          info.st_ctim.tv_nsec};
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? StampOf(info) : FileStamp{};
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

bool InputFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  if (error = TypeProblem(path, info.st_mode); !error.empty()) return false;
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  if (fstat(fd_, &info) != 0) {
    error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  if (error = TypeProblem(path, info.st_mode); !error.empty()) return false;
  size_ = static_cast<uint64_t>(info.st_size);
  stamp_ = StampOf(info);
  return true;
}

bool InputFile::ReadInto(char* out, std::string& error) {
  uint64_t done = 0;
  while (done < size_) {
    const ssize_t n = read(fd_, out + done, static_cast<size_t>(size_ - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + Quoted(path_) + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) {
      error = "cannot read " + Quoted(path_) + ": it grew shorter while being read";
      return false;
    }
    done += static_cast<uint64_t>(n);
  }
  return true;
}

bool InputFile::ReadAll(std::string& bytes, std::string& error) {
  bytes.resize(static_cast<size_t>(size_));
  return ReadInto(bytes.data(), error);
}

bool InputFile::ReadAll(std::vector<uint8_t>& bytes, std::string& error) {
  bytes.resize(static_cast<size_t>(size_));
  return ReadInto(reinterpret_cast<char*>(bytes.data()), error);
}

bool InputFiles::Read(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                      uint64_t max_bytes) {
  InputFile file;
  if (!file.Open(path, error)) {
    Missed(path);
    return false;
  }
  Note(path, file.stamp());
  if (file.size() > max_bytes) {
    error = Quoted(path) + " is larger than " + std::to_string(max_bytes >> 20) + " MiB";
    return false;
  }
  if (!file.ReadAll(bytes, error)) return false;
  Add(file, path);
  return true;
}

void InputFiles::Add(const InputFile& file, const std::string& path) {
  if (!NameOf(file.identity())) files_.push_back({file.identity(), path});
  Note(path, file.stamp());
}

void InputFiles::Missed(const std::string& path) { Note(path, StampOf(path)); }

void InputFiles::Note(const std::string& path, const FileStamp& stamp) {
  if (asked_names_.insert(path).second) asked_.push_back({path, stamp});
}

const std::string* InputFiles::NameOf(FileIdentity identity) const {
  for (const Entry& entry : files_) {
    if (entry.identity == identity) return &entry.path;
  }
  return nullptr;
}

}  // namespace leafwell

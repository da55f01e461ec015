// The files a command reads: regular files only, each size checked before a
// byte is read, and each file's identity kept, so that no output of the
// command can replace one of its inputs however the two are named.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace leafwell {

// A book's stored positions are 32 bits, and the largest book the format's
// limits allow (3277 pages of 255 links and 23 full rows, titles of 64 KiB,
// 4096 link texts) is under 230 MiB; a program file larger than this holds no
// book a viewer could read, so it is refused before it is read.
inline constexpr uint64_t kMaxFileSize = uint64_t{512} << 20;

// A file as the file system knows it: the same for every name it has.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One regular file opened for reading. A FIFO, device, socket or directory
// is refused by its type before it is opened, and opened without waiting
// (a FIFO put in its place meanwhile is refused by the open file's type),
// so that no input can make a command hang.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const std::string& path, std::string& error);
  // Reads the whole file (size() bytes, as found when opened).
  bool ReadAll(std::string& bytes, std::string& error);
  bool ReadAll(std::vector<uint8_t>& bytes, std::string& error);

  uint64_t size() const { return size_; }
  FileIdentity identity() const { return identity_; }
  int descriptor() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  FileIdentity identity_;

  bool ReadInto(char* out, std::string& error);
};

// Every input of one command, read whole.
class InputFiles {
 public:
  // Reads the regular file at path, refused when larger than max_bytes.
  bool Read(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
            uint64_t max_bytes = kMaxFileSize);
  // Notes a file read some other way as an input.
  void Add(const InputFile& file, const std::string& path);
  // The name under which the file with this identity was read; nullptr when
  // it is no input.
  const std::string* NameOf(FileIdentity identity) const;

 private:
  struct Entry {
    FileIdentity identity;
    std::string path;
  };
  std::vector<Entry> files_;
};

}  // namespace leafwell

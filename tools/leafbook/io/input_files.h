// The files a command reads: regular files only, each size checked before a
// byte is read, and each file's identity kept, so that no output of the
// command can replace one of its inputs however the two are named.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_set>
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

// A file as a stat finds it at one moment: which file, its size and when it
// and its attributes last changed; size -1 when there is no file. Two
// stamps of a path that differ say it changed between them.
struct FileStamp {
  FileIdentity identity;
  int64_t size = -1;
  int64_t modified_seconds = 0, modified_nanoseconds = 0;
  int64_t changed_seconds = 0, changed_nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path now (links followed).
FileStamp StampOf(const std::string& path);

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
  FileIdentity identity() const { return stamp_.identity; }
  // As found when opened, before a byte was read.
  const FileStamp& stamp() const { return stamp_; }
  int descriptor() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  FileStamp stamp_;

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
  // Notes a file that was asked for and could not be read.
  void Missed(const std::string& path);

  // Every file asked for, each name once, with its stamp from before it was
  // read (or from when it could not be): what a result was made from.
  struct Asked {
    std::string path;
    FileStamp stamp;
  };
  const std::vector<Asked>& asked() const { return asked_; }
  // The name under which the file with this identity was read; nullptr when
  // it is no input.
  const std::string* NameOf(FileIdentity identity) const;

 private:
  struct Entry {
    FileIdentity identity;
    std::string path;
  };
  std::vector<Entry> files_;
  std::vector<Asked> asked_;
  std::unordered_set<std::string> asked_names_;

  void Note(const std::string& path, const FileStamp& stamp);
};

}  // namespace leafwell

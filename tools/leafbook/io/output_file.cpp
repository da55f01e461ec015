#include "tools/leafbook/io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tools/leafbook/io/replacement_file.h"

namespace leafwell {
namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinkHops = 40;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
std::string Reason() { return std::strerror(errno); }

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a path that names nothing yet ends at once its symbolic links
// are followed: a link to a file still to be made leads to that file.
bool FollowLinks(std::string path, std::string& out, std::string& error) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      out = path;
      return true;
    }
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      error = "cannot write " + Quoted(path) + ": " + Reason();
      return false;
    }
    target.resize(static_cast<size_t>(length));
    path = !target.empty() && target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  error = "cannot write " + Quoted(path) + ": " + std::strerror(ELOOP);
  return false;
}

bool WriteToStandardOutput(std::span<const uint8_t> bytes, const InputFiles& inputs,
                           std::string& error) {
  std::cout.flush();  // what the command printed before comes first
  struct stat info {};
  if (fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
    if (const std::string* input = inputs.NameOf(IdentityOf(info))) {
      error = "standard output is the input " + Quoted(*input) + "; nothing written";
      return false;
    }
  }
  if (!WriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) {
    error = "cannot write to standard output: " + Reason();
    return false;
  }
  return true;
}

// A device or a FIFO: the bytes go to it, and it stays what it is.
bool WriteInPlace(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write " + Quoted(path) + ": " + Reason();
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  int reason = errno;
  if (close(fd) != 0 && ok) ok = false, reason = errno;
  if (!ok) error = "cannot write " + Quoted(path) + ": " + std::strerror(reason);
  return ok;
}

// A regular file with more names than one: the new bytes go into the same
// file. Its space is reserved first where the file system can, so that a
// full disk is found before the old contents are overwritten.
bool RewriteInPlace(const std::string& path, FileIdentity identity, std::span<const uint8_t> bytes,
                    std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write " + Quoted(path) + ": " + Reason();
    return false;
  }
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (ok && (!S_ISREG(info.st_mode) || !(IdentityOf(info) == identity))) {
    ok = false, errno = EAGAIN;  // replaced between the look and the open
  }
#ifdef FALLOC_FL_KEEP_SIZE
  if (ok && !bytes.empty() &&
      fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0) {
    ok = errno == EOPNOTSUPP || errno == ENOSYS;
  }
#endif
  ok = ok && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes.data(), bytes.size()) &&
       ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
  int reason = errno;
  if (close(fd) != 0 && ok) ok = false, reason = errno;
  if (!ok) error = "cannot write " + Quoted(path) + ": " + std::strerror(reason);
  return ok;
}

// A regular file, new or with one name: a complete temporary file beside it
// takes its place in one rename. shown is the name the user gave.
bool Replace(const std::string& path, const std::string& shown, mode_t mode,
             std::span<const uint8_t> bytes, std::string& error) {
  const std::string directory = DirectoryOf(path);
  const std::string name = NameOf(path);
  if (name.empty() || name == "." || name == "..") {
    error = "cannot write " + Quoted(shown) + ": " + std::strerror(name.empty() ? ENOENT : EISDIR);
    return false;
  }
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write in " + Quoted(directory) + ": " + Reason();
    return false;
  }
  bool ok = false;
  {
    ReplacementFile temporary;
    if (temporary.Create(fd, Quoted(directory), name, error)) {
      const int out = temporary.descriptor();
      if (WriteAll(out, bytes.data(), bytes.size()) && fchmod(out, mode) == 0 && fsync(out) == 0) {
        ok = temporary.Commit(error);
      } else {
        error = "cannot write " + Quoted(shown) + ": " + Reason();
      }
    }
  }
  close(fd);
  return ok;
}

}  // namespace

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* at = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes,
                 const OutputOptions& options, const InputFiles& inputs, std::string& error) {
  if (path == "-") return WriteToStandardOutput(bytes, inputs, error);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    std::string target;
    if (errno != ENOENT) {
      error = "cannot write " + Quoted(path) + ": " + Reason();
      return false;
    }
    if (!FollowLinks(path, target, error)) return false;
    return Replace(target, path, (options.executable ? 0777 : 0666) & ~CurrentUmask(), bytes,
                   error);
  }
  // What exists is reached through the path itself, so that the kernel
  // follows every link, /dev/stdout and /proc/self/fd/N included.
  if (S_ISDIR(info.st_mode)) {
    error = Quoted(path) + " is a directory";
    return false;
  }
  if (!S_ISREG(info.st_mode)) return WriteInPlace(path, bytes, error);
  if (const std::string* input = inputs.NameOf(IdentityOf(info))) {
    error = Quoted(path) + (*input == path ? " is an input" : " is the input " + Quoted(*input)) +
            " of this command; nothing written";
    return false;
  }
  if (!options.replace_existing) {
    error = Quoted(path) + " exists; give --force to replace it";
    return false;
  }
  if (info.st_nlink > 1) return RewriteInPlace(path, IdentityOf(info), bytes, error);
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) {
    error = "cannot write " + Quoted(path) + ": " + Reason();
    return false;
  }
  const std::string target = resolved;
  free(resolved);
  // The permission bits stay; set-user-ID and set-group-ID are dropped, as
  // a write in place drops them.
  return Replace(target, path, info.st_mode & 0777, bytes, error);
}

bool WriteOutput(const std::string& path, std::string_view text, const OutputOptions& options,
                 const InputFiles& inputs, std::string& error) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return WriteOutput(path, bytes, options, inputs, error);
}

}  // namespace leafwell

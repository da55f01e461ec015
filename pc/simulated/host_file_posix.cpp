// The simulated DOS's host files over POSIX: errno becomes the nearest DOS
// error code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/simulated/host_file.h"
#include "pc/simulated/machine_state.h"

namespace leafwell::host_file {
namespace {

uint16_t DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EBADF:
      return dos_error::kInvalidHandle;
    default:  // EACCES, EPERM, EROFS, ETXTBSY, EISDIR and the rest
      return dos_error::kAccessDenied;
  }
}

int64_t Failure() { return -int64_t{DosErrorFromErrno(errno)}; }

int Fd(Handle handle) { return static_cast<int>(handle); }

// Repeats a call cut short by a signal.
template <typename Call>
int64_t Retrying(Call call) {
  ssize_t n;
  do {
    n = call();
  } while (n < 0 && errno == EINTR);
  return n < 0 ? Failure() : n;
}

}  // namespace

Opened Open(const char* path, Access access, bool create) {
  int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  if (create) flags = O_RDWR | O_CREAT | O_TRUNC;
  // The DOS read-only attribute is the missing owner write bit; it holds even
  // for a host user (root) whom the permission bits do not stop.
  struct stat info;
  if (flags != O_RDONLY && ::stat(path, &info) == 0 && S_ISREG(info.st_mode) &&
      !(info.st_mode & S_IWUSR)) {
    return Opened{kNoHandle, false, dos_error::kAccessDenied};
  }
  const int fd = ::open(path, flags | O_CLOEXEC, 0666);
  if (fd < 0) return Opened{kNoHandle, false, DosErrorFromErrno(errno)};
  // Directories open on the host but never as DOS files.
  const bool known = ::fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return Opened{kNoHandle, false, dos_error::kAccessDenied};
  }
  return Opened{fd, known && S_ISREG(info.st_mode), 0};
}

void Close(Handle handle) { ::close(Fd(handle)); }

void MakeReadOnly(Handle handle) { ::fchmod(Fd(handle), 0444); }

int64_t ReadAt(Handle handle, void* buffer, size_t count, uint64_t position) {
  return Retrying([&] { return ::pread(Fd(handle), buffer, count, static_cast<off_t>(position)); });
}

int64_t WriteAt(Handle handle, const void* buffer, size_t count, uint64_t position) {
  return Retrying(
      [&] { return ::pwrite(Fd(handle), buffer, count, static_cast<off_t>(position)); });
}

int64_t Read(Handle handle, void* buffer, size_t count) {
  return Retrying([&] { return ::read(Fd(handle), buffer, count); });
}

int64_t Write(Handle handle, const void* buffer, size_t count) {
  return Retrying([&] { return ::write(Fd(handle), buffer, count); });
}

int64_t Seek(Handle handle, int64_t offset, Origin origin) {
  const int whence = origin == Origin::kStart     ? SEEK_SET
                     : origin == Origin::kCurrent ? SEEK_CUR
                                                  : SEEK_END;
  const off_t at = ::lseek(Fd(handle), static_cast<off_t>(offset), whence);
  if (at >= 0) return at;
  // DOS lets the position go before the start; the host does not, so the
  // nearest it can do is refuse.
  return errno == EINVAL ? -int64_t{dos_error::kInvalidFunction} : Failure();
}

int64_t Size(Handle handle) {
  struct stat info;
  return ::fstat(Fd(handle), &info) == 0 ? info.st_size : Failure();
}

int64_t Truncate(Handle handle, uint64_t position) {
  return ::ftruncate(Fd(handle), static_cast<off_t>(position)) == 0 ? 0 : Failure();
}

}  // namespace leafwell::host_file

// The host's files as the simulated DOS uses them: open, positioned and
// sequential reads and writes, size, truncation and the read-only mark.
// host_file_posix.cpp implements it over POSIX, host_file_windows.cpp over
// Win32; paths are UTF-8. Failures come back as DOS error codes. Like the
// rest of the machine it needs only the C library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace leafwell::host_file {

using Handle = intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class Access : uint8_t { kRead, kWrite, kReadWrite };
enum class Origin : uint8_t { kStart, kCurrent, kEnd };

struct Opened {
  Handle handle = kNoHandle;  // kNoHandle when the open failed
  bool regular = false;       // a regular file (not a device or a pipe)
  uint16_t error = 0;         // the DOS error code when it failed
};

// Opens an existing file; with create, creates it or empties it (read and
// write access). A file marked read-only refuses write access, also to a
// host user whom permissions do not stop; directories never open.
Opened Open(const char* path, Access access, bool create);
void Close(Handle handle);
void MakeReadOnly(Handle handle);

// Each returns the count of bytes moved or the new position, or minus the
// DOS error code.
int64_t ReadAt(Handle handle, void* buffer, size_t count, uint64_t position);
int64_t WriteAt(Handle handle, const void* buffer, size_t count, uint64_t position);
// For files that are not regular: the host's own position.
int64_t Read(Handle handle, void* buffer, size_t count);
int64_t Write(Handle handle, const void* buffer, size_t count);
int64_t Seek(Handle handle, int64_t offset, Origin origin);
int64_t Size(Handle handle);
// Cuts the file at position; 0 or minus the DOS error code.
int64_t Truncate(Handle handle, uint64_t position);

}  // namespace leafwell::host_file

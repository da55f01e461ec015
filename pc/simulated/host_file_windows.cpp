// The simulated DOS's host files over Win32: UTF-8 paths opened as UTF-16,
// always in binary (no text translation exists at this level). The low
// Win32 error codes are DOS's own; the rest become access denied.
#include <limits.h>
#include <windows.h>

#include "pc/simulated/host_file.h"
#include "pc/simulated/machine_state.h"

namespace leafwell::host_file {
namespace {

uint16_t DosErrorFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
      return static_cast<uint16_t>(error);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
      return dos_error::kPathNotFound;
    default:
      return dos_error::kAccessDenied;
  }
}

int64_t Failure() { return -int64_t{DosErrorFrom(GetLastError())}; }

HANDLE Native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// A path as long as the simulated DOS hands over (PATH_MAX bytes), in
// UTF-16: never more characters than bytes.
constexpr int kWidePath = PATH_MAX + 1;

// The UTF-16 form of a zero-terminated UTF-8 path; false when it is not
// UTF-8 or too long.
bool Wide(const char* path, wchar_t (&wide)[kWidePath]) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, kWidePath) > 0;
}

// ReadFile and WriteFile move at most a DWORD's worth at once; DOS asks
// for at most 64 KiB.
DWORD Count(size_t count) { return static_cast<DWORD>(count > 0xFFFF0000u ? 0xFFFF0000u : count); }

OVERLAPPED At(uint64_t position) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

}  // namespace

Opened Open(const char* path, Access access, bool create) {
  wchar_t wide[kWidePath];
  if (!Wide(path, wide)) return Opened{kNoHandle, false, dos_error::kPathNotFound};
  DWORD rights = access == Access::kRead    ? GENERIC_READ
                 : access == Access::kWrite ? GENERIC_WRITE
                                            : GENERIC_READ | GENERIC_WRITE;
  if (create) rights = GENERIC_READ | GENERIC_WRITE;
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      return Opened{kNoHandle, false, dos_error::kAccessDenied};
    }
    // The DOS read-only attribute is the file's own, whatever the rights.
    if ((attributes & FILE_ATTRIBUTE_READONLY) && rights != GENERIC_READ) {
      return Opened{kNoHandle, false, dos_error::kAccessDenied};
    }
  }
  const HANDLE file =
      CreateFileW(wide, rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return Opened{kNoHandle, false, DosErrorFrom(GetLastError())};
  }
  return Opened{reinterpret_cast<Handle>(file), GetFileType(file) == FILE_TYPE_DISK, 0};
}

void Close(Handle handle) { CloseHandle(Native(handle)); }

void MakeReadOnly(Handle handle) {
  FILE_BASIC_INFO info = {};
  if (!GetFileInformationByHandleEx(Native(handle), FileBasicInfo, &info, sizeof info)) return;
  info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
  SetFileInformationByHandle(Native(handle), FileBasicInfo, &info, sizeof info);
}

int64_t ReadAt(Handle handle, void* buffer, size_t count, uint64_t position) {
  OVERLAPPED at = At(position);
  DWORD done = 0;
  if (ReadFile(Native(handle), buffer, Count(count), &done, &at)) return done;
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : Failure();
}

int64_t WriteAt(Handle handle, const void* buffer, size_t count, uint64_t position) {
  OVERLAPPED at = At(position);
  DWORD done = 0;
  return WriteFile(Native(handle), buffer, Count(count), &done, &at) ? done : Failure();
}

int64_t Read(Handle handle, void* buffer, size_t count) {
  DWORD done = 0;
  if (ReadFile(Native(handle), buffer, Count(count), &done, nullptr)) return done;
  // The writer of a pipe has gone: the end of the file.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : Failure();
}

int64_t Write(Handle handle, const void* buffer, size_t count) {
  DWORD done = 0;
  return WriteFile(Native(handle), buffer, Count(count), &done, nullptr) ? done : Failure();
}

int64_t Seek(Handle handle, int64_t offset, Origin origin) {
  const DWORD method = origin == Origin::kStart     ? FILE_BEGIN
                       : origin == Origin::kCurrent ? FILE_CURRENT
                                                    : FILE_END;
  LARGE_INTEGER distance, at;
  distance.QuadPart = offset;
  if (SetFilePointerEx(Native(handle), distance, &at, method)) return at.QuadPart;
  // Before the start: refused, as DOS's nearest answer.
  return GetLastError() == ERROR_NEGATIVE_SEEK ? -int64_t{dos_error::kInvalidFunction} : Failure();
}

int64_t Size(Handle handle) {
  LARGE_INTEGER size;
  return GetFileSizeEx(Native(handle), &size) ? size.QuadPart : Failure();
}

int64_t Truncate(Handle handle, uint64_t position) {
  FILE_END_OF_FILE_INFO end = {};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(position);
  return SetFileInformationByHandle(Native(handle), FileEndOfFileInfo, &end, sizeof end)
             ? 0
             : Failure();
}

}  // namespace leafwell::host_file

// INT 21h file services (3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h) over real host files
// (host_file.h), and critical errors injected through the interrupt 24h
// vector.
#include <limits.h>
#include <string.h>

#include "pc/simulated/host_file.h"
#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

constexpr uint16_t kStdout = 1;
constexpr uint16_t kStderr = 2;
constexpr uint8_t kIgnore = 0;
constexpr uint8_t kRetry = 1;
constexpr uint8_t kFail = 3;

// "C:NAME" (a drive, a colon, no directory) is NAME in the current directory
// of that drive, which the configuration maps to one host directory; every
// other name is taken as a host path.
// Writes the host path to out; false when it is longer than a path can be.
bool HostPath(const MachineConfig& config, const char* name, char (&out)[PATH_MAX]) {
  const bool drive_relative =
      strlen(name) > 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
      strpbrk(name, "/\\") == nullptr;
  ByteBuffer path;
  if (drive_relative) {
    const char* dir = config.drive_directory.empty() ? "." : config.drive_directory.c_str();
    path += dir;
    if (dir[strlen(dir) - 1] != '/') path += '/';
    path += name + 2;
  } else {
    path += name;
  }
  if (path.size() >= sizeof out) return false;
  memcpy(out, path.data(), path.size());
  out[path.size()] = '\0';
  return true;
}

DosResult Failed(uint16_t error) { return DosResult{true, error}; }

}  // namespace

bool SimulatedPc::State::TakeCriticalError(uint8_t& answer) {
  if (!critical_error_pending) return false;
  critical_error_pending = false;
  answer = kFail;  // DOS's own handler cannot prompt here: fail
  const FarAddress vector = Vector(0x24);
  for (const CriticalEntry& entry : critical_entries) {
    if (entry.address.segment == vector.segment && entry.address.offset == vector.offset) {
      answer = entry.routine(entry.context);
      break;
    }
  }
  return true;
}

void SimulatedPc::State::CloseAllFiles() {
  for (host_file::Handle& handle : handles) {
    if (handle != host_file::kNoHandle) host_file::Close(handle);
    handle = host_file::kNoHandle;
  }
  for (OpenFile& file : open_files) file = OpenFile{};
}

namespace {

// A DOS handle slot for a new host file, or -1 when the table is full.
int FreeHandle(const host_file::Handle (&handles)[kDosHandles]) {
  for (int h = kFirstFileHandle; h < kDosHandles; ++h) {
    if (handles[h] == host_file::kNoHandle) return h;
  }
  return -1;
}

// The host file behind a DOS handle, or kNoHandle.
host_file::Handle HostHandle(const host_file::Handle (&handles)[kDosHandles], uint16_t handle) {
  return handle < kDosHandles ? handles[handle] : host_file::kNoHandle;
}

// The cached block `number` of a regular file, read from the host when it
// is not there; null with the DOS error code in error when the host fails.
const uint8_t* Block(OpenFile& file, host_file::Handle host, uint64_t number, size_t& length,
                     uint16_t& error) {
  for (size_t slot = 0; slot < OpenFile::kBlocks; ++slot) {
    if (file.numbers[slot] == number) {
      length = file.lengths[slot];
      return file.storage.data() + slot * OpenFile::kBlockBytes;
    }
  }
  // A slot is read into before it is looked at (its number says so).
  if (file.storage.empty()) {
    file.storage.resize_for_overwrite(OpenFile::kBlocks * OpenFile::kBlockBytes);
  }
  const size_t slot = file.next_slot;
  file.next_slot = (slot + 1) % OpenFile::kBlocks;
  uint8_t* bytes = file.storage.data() + slot * OpenFile::kBlockBytes;
  const int64_t n =
      host_file::ReadAt(host, bytes, OpenFile::kBlockBytes, number * OpenFile::kBlockBytes);
  file.numbers[slot] = n < 0 ? OpenFile::kNoBlock : number;
  if (n < 0) {
    error = static_cast<uint16_t>(-n);
    return nullptr;
  }
  file.lengths[slot] = static_cast<size_t>(n);
  length = static_cast<size_t>(n);
  return bytes;
}

}  // namespace

DosResult SimulatedPc::State::OpenHostFile(const char* name, host_file::Access access,
                                           bool create) {
  State& s = *this;
  const int handle = FreeHandle(s.handles);
  if (handle < 0) return Failed(dos_error::kTooManyOpenFiles);
  char path[PATH_MAX];
  if (!HostPath(s.config, name, path)) return Failed(dos_error::kPathNotFound);
  const host_file::Opened opened = host_file::Open(path, access, create);
  if (opened.handle == host_file::kNoHandle) return Failed(opened.error);
  s.handles[handle] = opened.handle;
  s.open_files[handle] = OpenFile{};
  s.open_files[handle].regular = opened.regular;
  return DosResult{false, static_cast<uint16_t>(handle)};
}

DosResult SimulatedPc::DosOpen(const char* name, uint8_t mode) {
  State& s = *state_;
  uint8_t answer;
  // A fault while DOS opens: whatever the answer, nothing was opened.
  if (s.TakeCriticalError(answer) && answer != kRetry) return Failed(dos_error::kFailOnInt24);
  host_file::Access access;
  switch (mode & 0x07) {
    case 0:
      access = host_file::Access::kRead;
      break;
    case 1:
      access = host_file::Access::kWrite;
      break;
    case 2:
      access = host_file::Access::kReadWrite;
      break;
    default:
      return Failed(dos_error::kInvalidAccess);
  }
  return s.OpenHostFile(name, access, false);
}

DosResult SimulatedPc::DosCreate(const char* name, uint16_t attributes) {
  State& s = *state_;
  uint8_t answer;
  if (s.TakeCriticalError(answer) && answer != kRetry) return Failed(dos_error::kFailOnInt24);
  DosResult result = s.OpenHostFile(name, host_file::Access::kReadWrite, true);
  // A read-only attribute applies to later opens; the new handle may write.
  if (!result.failed && (attributes & 0x01)) host_file::MakeReadOnly(s.handles[result.value]);
  return result;
}

DosResult SimulatedPc::DosClose(uint16_t handle) {
  State& s = *state_;
  uint8_t answer;
  if (s.TakeCriticalError(answer)) {
    if (answer == kIgnore) return DosResult{false, 0};
    if (answer != kRetry) return Failed(dos_error::kFailOnInt24);
  }
  if (handle < kFirstFileHandle)
    return handle < kDosHandles ? DosResult{false, 0} : Failed(dos_error::kInvalidHandle);
  const host_file::Handle host = HostHandle(s.handles, handle);
  if (host == host_file::kNoHandle) return Failed(dos_error::kInvalidHandle);
  host_file::Close(host);
  s.handles[handle] = host_file::kNoHandle;
  s.open_files[handle] = OpenFile{};
  return DosResult{false, 0};
}

DosResult SimulatedPc::DosRead(uint16_t handle, void* buffer, uint16_t count) {
  State& s = *state_;
  uint8_t answer;
  if (s.TakeCriticalError(answer)) {
    if (answer == kIgnore) return DosResult{false, 0};
    if (answer != kRetry) return Failed(dos_error::kFailOnInt24);
  }
  if (handle < kFirstFileHandle) {
    // Standard input is never redirected here: it has nothing to read.
    return handle < kDosHandles ? DosResult{false, 0} : Failed(dos_error::kInvalidHandle);
  }
  const host_file::Handle host = HostHandle(s.handles, handle);
  if (host == host_file::kNoHandle) return Failed(dos_error::kInvalidHandle);
  size_t done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  OpenFile& file = s.open_files[handle];
  while (file.regular && done < count) {
    size_t length = 0;
    uint16_t error = 0;
    const uint8_t* block = Block(file, host, file.position / OpenFile::kBlockBytes, length, error);
    if (block == nullptr) return Failed(error);
    const size_t at = file.position % OpenFile::kBlockBytes;
    if (at >= length) break;  // the end of the file
    const size_t n = count - done < length - at ? count - done : length - at;
    memcpy(bytes + done, block + at, n);
    done += n;
    file.position += n;
  }
  while (!file.regular && done < count) {
    const int64_t n = host_file::Read(host, bytes + done, count - done);
    if (n < 0) return Failed(static_cast<uint16_t>(-n));
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return DosResult{false, static_cast<uint16_t>(done)};
}

DosResult SimulatedPc::DosWrite(uint16_t handle, const void* buffer, uint16_t count) {
  State& s = *state_;
  const char* bytes = static_cast<const char*>(buffer);
  if (handle == kStdout || handle == kStderr) {
    if (s.stdout_sink)
      s.stdout_sink(bytes, count);
    else
      s.captured_stdout.append(bytes, count);
    return DosResult{false, count};
  }
  if (handle < kFirstFileHandle)
    return handle < kDosHandles ? DosResult{false, count} : Failed(dos_error::kInvalidHandle);
  const host_file::Handle host = HostHandle(s.handles, handle);
  if (host == host_file::kNoHandle) return Failed(dos_error::kInvalidHandle);
  OpenFile& file = s.open_files[handle];
  // The file changes under every handle that has it open.
  for (OpenFile& open : s.open_files) open.Forget();
  if (count == 0) {
    // DOS truncates the file at the current position on a write of 0 bytes.
    const int64_t at = file.regular ? static_cast<int64_t>(file.position)
                                    : host_file::Seek(host, 0, host_file::Origin::kCurrent);
    if (at < 0) return Failed(static_cast<uint16_t>(-at));
    const int64_t cut = host_file::Truncate(host, static_cast<uint64_t>(at));
    if (cut < 0) return Failed(static_cast<uint16_t>(-cut));
    return DosResult{false, 0};
  }
  size_t done = 0;
  while (done < count) {
    const int64_t n =
        file.regular ? host_file::WriteAt(host, bytes + done, count - done, file.position + done)
                     : host_file::Write(host, bytes + done, count - done);
    if (n < 0) return Failed(static_cast<uint16_t>(-n));
    done += static_cast<size_t>(n);
  }
  if (file.regular) file.position += done;
  return DosResult{false, static_cast<uint16_t>(done)};
}

DosSeekResult SimulatedPc::DosSeek(uint16_t handle, uint8_t origin, int32_t offset) {
  State& s = *state_;
  const host_file::Handle host = HostHandle(s.handles, handle);
  uint8_t answer;
  if (s.TakeCriticalError(answer)) {
    if (answer == kIgnore) {
      // Done with no effect: the position stays where it was.
      int64_t at = 0;
      if (host != host_file::kNoHandle) {
        at = s.open_files[handle].regular ? static_cast<int64_t>(s.open_files[handle].position)
                                          : host_file::Seek(host, 0, host_file::Origin::kCurrent);
      }
      return DosSeekResult{false, 0, static_cast<uint32_t>(at < 0 ? 0 : at)};
    }
    if (answer != kRetry) return DosSeekResult{true, dos_error::kFailOnInt24, 0};
  }
  if (handle < kFirstFileHandle && handle < kDosHandles) return DosSeekResult{false, 0, 0};
  if (host == host_file::kNoHandle) return DosSeekResult{true, dos_error::kInvalidHandle, 0};
  host_file::Origin from;
  switch (origin) {
    case 0:
      from = host_file::Origin::kStart;
      break;
    case 1:
      from = host_file::Origin::kCurrent;
      break;
    case 2:
      from = host_file::Origin::kEnd;
      break;
    default:
      return DosSeekResult{true, dos_error::kInvalidFunction, 0};
  }
  OpenFile& file = s.open_files[handle];
  if (!file.regular) {
    const int64_t at = host_file::Seek(host, offset, from);
    if (at < 0) return DosSeekResult{true, static_cast<uint16_t>(-at), 0};
    return DosSeekResult{false, 0, static_cast<uint32_t>(at)};
  }
  int64_t base = 0;
  if (from == host_file::Origin::kCurrent) base = static_cast<int64_t>(file.position);
  if (from == host_file::Origin::kEnd) {
    base = host_file::Size(host);
    if (base < 0) return DosSeekResult{true, static_cast<uint16_t>(-base), 0};
  }
  // DOS lets the position go before the start; the host does not, so the
  // nearest it can do is refuse.
  if (base + offset < 0) return DosSeekResult{true, dos_error::kInvalidFunction, 0};
  file.position = static_cast<uint64_t>(base + offset);
  return DosSeekResult{false, 0, static_cast<uint32_t>(file.position)};
}

FarAddress SimulatedPc::CriticalErrorEntry(CriticalErrorRoutine routine, void* context) {
  State& s = *state_;
  for (const CriticalEntry& entry : s.critical_entries) {
    if (entry.routine == routine && entry.context == context) return entry.address;
  }
  const FarAddress address{
      layout::kCriticalEntrySegment,
      static_cast<uint16_t>(layout::kCriticalEntryBase +
                            s.critical_entries.size() * layout::kCriticalEntryStride)};
  s.critical_entries.push_back(CriticalEntry{routine, context, address});
  return address;
}

void SimulatedPc::InjectCriticalError() { state_->critical_error_pending = true; }

}  // namespace leafwell

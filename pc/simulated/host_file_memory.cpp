// The simulated DOS's host files where the host has no file system (the
// browser): the one file of memory_file.h, opened for reading only. Writing,
// creating and truncating are refused, as on a write-protected disk.
#include <cstring>

#include "pc/simulated/host_file.h"
#include "pc/simulated/machine_state.h"
#include "pc/simulated/memory_file.h"

namespace leafwell {
namespace {

// Serves DOS file reads from a single byte range that SetMemoryFile installs in the_file. Open
// compares the path and hands out an index into open_entries as the handle; the calls that use a
// handle check it through Entry. An entry keeps only its own position, while path, bytes and size
// are shared by all handles.
constexpr size_t kPathCapacity = 256;
constexpr int kOpenCapacity = 20;  // as many as DOS has handles

struct MemoryFile {
  char path[kPathCapacity] = {};
  // Borrowed, neither copied nor freed here, so the memory must outlive the reads; null makes Open
  // fail.
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

struct OpenEntry {
  bool used = false;
  uint64_t position = 0;  // for the sequential reads and seeks
};

MemoryFile the_file;
OpenEntry open_entries[kOpenCapacity];

// The range test comes before the indexing, so kNoHandle (-1) gives null.
OpenEntry* Entry(host_file::Handle handle) {
  if (handle < 0 || handle >= kOpenCapacity || !open_entries[handle].used) return nullptr;
  return &open_entries[handle];
}

int64_t Denied() { return -int64_t{dos_error::kAccessDenied}; }
int64_t BadHandle() { return -int64_t{dos_error::kInvalidHandle}; }

}  // namespace

// A path of 255 bytes still fits with its zero; a longer one leaves the former file installed.
// Open handles are not reset: they go on at their old positions in the new bytes.
bool SetMemoryFile(const char* path, const uint8_t* bytes, size_t size) {
  const size_t length = std::strlen(path);
  if (length >= kPathCapacity) return false;
  std::memcpy(the_file.path, path, length + 1);
  the_file.bytes = bytes;
  the_file.size = size;
  return true;
}

namespace host_file {

// The path must match byte for byte, case included. The lowest free entry becomes the handle.
Opened Open(const char* path, Access access, bool create) {
  if (the_file.bytes == nullptr || std::strcmp(path, the_file.path) != 0) {
    return Opened{kNoHandle, false, create ? dos_error::kAccessDenied : dos_error::kFileNotFound};
  }
  if (create || access != Access::kRead) return Opened{kNoHandle, false, dos_error::kAccessDenied};
  for (int h = 0; h < kOpenCapacity; ++h) {
    if (open_entries[h].used) continue;
    open_entries[h] = OpenEntry{true, 0};
    return Opened{h, true, 0};
  }
  return Opened{kNoHandle, false, dos_error::kTooManyOpenFiles};
}

void Close(Handle handle) {
  if (OpenEntry* entry = Entry(handle)) *entry = OpenEntry{};
}

void MakeReadOnly(Handle) {}

int64_t ReadAt(Handle handle, void* buffer, size_t count, uint64_t position) {
  if (!Entry(handle)) return BadHandle();
  // Must precede the subtraction below, which would wrap for a position past the end.
  if (position >= the_file.size) return 0;
  // With size 1000, position 900 and count 200, n is 100.
  const size_t n = count < the_file.size - position ? count : the_file.size - position;
  std::memcpy(buffer, the_file.bytes + position, n);
  return static_cast<int64_t>(n);
}

// The handle is checked first: a closed one gives -6, an open one -5.
int64_t WriteAt(Handle handle, const void*, size_t, uint64_t) {
  return Entry(handle) ? Denied() : BadHandle();
}

int64_t Read(Handle handle, void* buffer, size_t count) {
  OpenEntry* entry = Entry(handle);
  if (!entry) return BadHandle();
  const int64_t n = ReadAt(handle, buffer, count, entry->position);
  // Errors and the end of the file leave the position alone.
  if (n > 0) entry->position += static_cast<uint64_t>(n);
  return n;
}

int64_t Write(Handle handle, const void*, size_t) { return Entry(handle) ? Denied() : BadHandle(); }

int64_t Seek(Handle handle, int64_t offset, Origin origin) {
  OpenEntry* entry = Entry(handle);
  if (!entry) return BadHandle();
  const int64_t base = origin == Origin::kStart     ? 0
                       : origin == Origin::kCurrent ? static_cast<int64_t>(entry->position)
                                                    : static_cast<int64_t>(the_file.size);
  const int64_t at = base + offset;
  // With size 1000, -100 from kEnd gives 900; -1100 is refused and the position stays. Past the
  // end is accepted, and reads there return 0.
  if (at < 0) return Denied();
  entry->position = static_cast<uint64_t>(at);
  return at;
}

int64_t Size(Handle handle) {
  return Entry(handle) ? static_cast<int64_t>(the_file.size) : BadHandle();
}

int64_t Truncate(Handle handle, uint64_t) { return Entry(handle) ? Denied() : BadHandle(); }

}  // namespace host_file
}  // namespace leafwell

// For a host without a file system of its own (the browser): the one file
// the simulated DOS finds, held in memory by the host. host_file_memory.cpp
// serves it in place of the host's files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace leafwell {

// Makes the bytes the file at path (at most 255 characters), read only; the
// host keeps them unchanged for as long as a machine may read them. Every
// other name is not found. False when the path is too long.
bool SetMemoryFile(const char* path, const uint8_t* bytes, size_t size);

}  // namespace leafwell

// Files as the tool reads and writes them: whole files of bounded size, and
// outputs written atomically (a temporary file renamed into place), so that
// a failed command never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace leafwell {

// A larger file is refused rather than read into memory.
inline constexpr uint64_t kMaxFileSize = uint64_t{512} << 20;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes bytes to path through a temporary file in the same directory.
// executable: the file gets the execute bits (as the umask allows).
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable,
                         std::string& error);

}  // namespace leafwell

// Writing a command's output (-o OUT), so that nothing is lost on the way:
//   "-"                  standard output;
//   a symbolic link      followed to the file it names (which may be new);
//   a device, a FIFO     written in place, never replaced;
//   a regular file       replaced whole through a temporary file renamed
//                        over it, keeping its permission bits; one with
//                        more than one name (hard links) is rewritten in
//                        place instead, so that every name keeps showing it;
//   a new file           created the same way, mode 0666 (0777 for a
//                        program) less the umask.
// An output that is one of the command's inputs, under any name, is refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/leafbook/io/input_files.h"

namespace leafwell {

struct OutputOptions {
  bool executable = false;       // a new file gets the execute bits
  bool replace_existing = true;  // false: an existing regular file is refused
};

bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes,
                 const OutputOptions& options, const InputFiles& inputs, std::string& error);
// The same for a text output (a source, a page): its bytes as they are.
bool WriteOutput(const std::string& path, std::string_view text, const OutputOptions& options,
                 const InputFiles& inputs, std::string& error);

// Writes every byte to the descriptor, resuming after interruptions; false
// with errno set when a write fails.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace leafwell

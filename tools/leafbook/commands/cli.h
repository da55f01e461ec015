// Command-line plumbing shared by the commands: exit codes, option parsing
// and how messages are printed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "book/book_reader.h"

namespace leafwell {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitInput = 1;  // a problem with the input
inline constexpr int kExitUsage = 2;  // bad usage

struct OptionSpec {
  const char* name;  // "-o", "--viewer"
  bool takes_value;
};

struct CommandLine {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // flags map to ""
  bool help = false;
  std::string error;  // set when the arguments cannot be read

  bool has(const std::string& name) const { return options.count(name) > 0; }
  std::string get(const std::string& name, const std::string& otherwise = "") const;
};

// Reads arguments: the listed options (each at most once), --help or -h,
// and positional arguments ("--" ends the options).
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<OptionSpec>& options);

// Prints "leafbook COMMAND: message" to the stream, the message made visible
// (message_text.h).
void Complain(std::ostream& out, const std::string& command, const std::string& message);

class InputFiles;

// Reads a command's input file into bytes; when it cannot, says why with
// Complain on standard error.
bool ReadInput(InputFiles& inputs, const std::string& command, const std::string& path,
               std::vector<uint8_t>& bytes);

// What a command does with a book that fails its check. Writing one out
// page by page (unpack, export html) is refused: a few damaged bytes can
// declare thousands of pages that become hundreds of megabytes of output;
// --damaged forces it.
enum class DamagedBook {
  kRead,     // read as it lies (check, dump, render, export web)
  kRefused,  // refused with the check's first errors
  kForced,   // written anyway, with a warning
};

// Reads a command's input file and the book at its end; when either cannot
// be read, or the book is refused, says why on standard error and gives no
// book.
std::optional<RawBook> ReadInputBook(InputFiles& inputs, const std::string& command,
                                     const std::string& path, std::vector<uint8_t>& file,
                                     DamagedBook damaged = DamagedBook::kRead);

// For bad usage: the complaint, then "Try 'leafbook COMMAND --help'." Returns kExitUsage.
int UsageError(const std::string& command, const std::string& message);

}  // namespace leafwell

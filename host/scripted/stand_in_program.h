// Program files for runs on the simulated PC: a stand-in program part with a
// book behind it, written to a temporary host file that the run's DOS opens
// as the program's own file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_writer.h"

namespace leafwell {

// Size of the stand-in program part; every position in a book made by
// MakeProgramFile counts from the start of that part.
inline constexpr uint32_t kProgramPartSize = 512;

// The program part followed by the book.
std::vector<uint8_t> MakeProgramFile(const BookSpec& book);

// A file in a fresh temporary directory, removed with the directory when the
// object goes.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::vector<uint8_t>& contents,
                         const std::string& name = "BOOK.EXE");
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
  std::string path_;
};

}  // namespace leafwell

#include "host/scripted/stand_in_program.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace leafwell {

std::vector<uint8_t> MakeProgramFile(const BookSpec& book) {
  return StandInProgramWithBook(book, kProgramPartSize);
}

TemporaryFile::TemporaryFile(const std::vector<uint8_t>& contents, const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / "leafwell-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory under " + pattern);
  }
  directory_ = pattern;
  path_ = (std::filesystem::path(directory_) / name).string();
  std::ofstream out(path_, std::ios::binary);
  out.write(reinterpret_cast<const char*>(contents.data()),
            static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::runtime_error("cannot write " + path_);
}

TemporaryFile::~TemporaryFile() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace leafwell

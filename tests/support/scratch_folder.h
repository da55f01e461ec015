// A fresh folder for one test under the system's temporary folder, removed
// with everything in it when the test is done.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace leafwell {

class ScratchFolder {
 public:
  // Throws when no folder can be made: a test must not go on to write
  // where it was never meant to.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "leafwell-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch folder like " + pattern);
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // Each writes the file whole and gives its path.
  std::string Write(const std::string& name, const std::string& text) const {
    return Write(name, text.data(), text.size());
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return Write(name, bytes.data(), bytes.size());
  }

 private:
  std::string Write(const std::string& name, const void* data, size_t size) const {
    const std::string file = File(name);
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + file);
    return file;
  }

  std::filesystem::path path_;
};

}  // namespace leafwell

// Shared helpers of the leafbook tests: a stand-in viewer program, reading
// files back, and building a book from source text in one call.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/name_record.h"
#include "tests/support/scratch_folder.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/program/build_book.h"

namespace leafwell {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program part of the given size that holds the delivered NameRecord once,
// its other bytes taken from seed so that two programs differ.
inline std::vector<uint8_t> StandInViewer(size_t size, uint8_t seed = 0x5A) {
  std::vector<uint8_t> program(size);
  for (size_t i = 0; i < size; ++i) program[i] = static_cast<uint8_t>(seed + i * 7);
  const size_t at = size / 3;
  std::copy_n(kDeliveredNameRecord, kNameRecordSize, program.begin() + static_cast<long>(at));
  return program;
}

struct Built {
  bool ok = false;
  std::vector<uint8_t> file;
  Diagnostics diagnostics;
  std::string Messages() const {
    std::ostringstream out;
    diagnostics.Print(out);
    return out.str();
  }
};

inline Built BuildFile(const std::string& source_path, const std::vector<uint8_t>& viewer) {
  Built built;
  built.ok = BuildProgramFile(source_path, viewer, "viewer", built.file, built.diagnostics);
  return built;
}

inline Built BuildText(const ScratchFolder& folder, const std::string& source,
                       const std::vector<uint8_t>& viewer = StandInViewer(4000)) {
  return BuildFile(folder.Write("book.txt", source), viewer);
}

}  // namespace leafwell

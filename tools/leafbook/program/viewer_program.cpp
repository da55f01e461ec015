#include "tools/leafbook/program/viewer_program.h"

#include <algorithm>
#include <filesystem>

#include "book/records.h"

namespace leafwell {

size_t ProgramPartSize(std::span<const uint8_t> file) {
  if (file.size() < kTrailerSize) return file.size();
  const uint8_t* trailer = file.data() + file.size() - kTrailerSize;
  if (ReadU16(trailer) != kTrailerMagic) return file.size();
  const uint32_t header = ReadU32(trailer + 2);
  if (uint64_t{header} + kHeaderSize > file.size() - kTrailerSize) return file.size();
  if (DecodeHeader(file.data() + header).magic != kHeaderMagic) return file.size();
  return header;
}

std::vector<size_t> FindNameRecord(std::span<const uint8_t> program) {
  std::vector<size_t> found;
  const uint8_t* pattern = kDeliveredNameRecord;
  auto at = program.begin();
  while (found.size() < 2) {
    at = std::search(at, program.end(), pattern, pattern + kNameRecordSize);
    if (at == program.end()) break;
    found.push_back(static_cast<size_t>(at - program.begin()));
    ++at;
  }
  return found;
}

void PatchNameRecord(std::vector<uint8_t>& program, size_t offset, const std::string& name,
                     uint8_t mouse_switch) {
  uint8_t* record = program.data() + offset;
  std::fill(record, record + kNameRecordNameLength, uint8_t{' '});
  std::copy_n(name.begin(), std::min(name.size(), size_t{kNameRecordNameLength}), record);
  record[kNameRecordMouseSwitch] = mouse_switch;
}

std::optional<NameRecordSettings> NameRecordAgainst(std::span<const uint8_t> program,
                                                    std::span<const uint8_t> viewer) {
  const std::vector<size_t> found = FindNameRecord(viewer);
  if (found.size() != 1 || program.size() != viewer.size()) return std::nullopt;
  const size_t at = found[0];
  if (!std::equal(program.begin(), program.begin() + at, viewer.begin()) ||
      !std::equal(program.begin() + at + kNameRecordMouseSwitch + 1, program.end(),
                  viewer.begin() + at + kNameRecordMouseSwitch + 1)) {
    return std::nullopt;
  }
  NameRecordSettings settings;
  settings.name.assign(program.begin() + at, program.begin() + at + kNameRecordNameLength);
  settings.name.erase(settings.name.find_last_not_of(' ') + 1);
  settings.mouse_switch = program[at + kNameRecordMouseSwitch];
  return settings;
}

std::string ToolFolder() {
  std::error_code code;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  return code ? std::string() : self.parent_path().string();
}

std::string DefaultViewerPath() {
  const std::string folder = ToolFolder();
  if (folder.empty()) return "leafwell";
  return (std::filesystem::path(folder) / "leafwell").string();
}

// LEAFBOOK_DATA_FROM_BIN, the data folder relative to the programs' folder,
// comes from the build's install layout.
std::string ViewerPath(const std::string& given) {
  if (given.empty() || given == "terminal") return DefaultViewerPath();
  std::error_code code;
  if (std::filesystem::exists(given, code)) return given;
  const char* file = given == "dos"       ? "dos/LEAFWELL.EXE"
                     : given == "windows" ? "windows/LEAFWELL.EXE"
                     : given == "web"     ? "web/leafwell-web.html"
                                          : nullptr;
  const std::string folder = ToolFolder();
  if (!file || folder.empty()) return given;
  return (std::filesystem::path(folder) / LEAFBOOK_DATA_FROM_BIN / file)
      .lexically_normal()
      .string();
}

}  // namespace leafwell

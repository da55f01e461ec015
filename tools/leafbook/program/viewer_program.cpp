#include "tools/leafbook/program/viewer_program.h"

#include <algorithm>
#include <filesystem>
#include <functional>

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
  // A program is large: the search skips ahead by as much as the record's
  // length instead of trying every offset.
  const std::boyer_moore_horspool_searcher record(kDeliveredNameRecord,
                                                  kDeliveredNameRecord + kNameRecordSize);
  auto at = program.begin();
  while (found.size() < 2) {
    at = std::search(at, program.end(), record);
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

namespace {

namespace fs = std::filesystem;

// The viewers leafbook knows by name besides the terminal one. The build
// defines where they lie: LEAFBOOK_DATA_FROM_BIN, the install's data folder
// relative to its programs' folder; LEAFBOOK_BUILD_FOLDER, where this
// leafbook was built; LEAFBOOK_BUILT_*, where this tree's builds put each.
struct NamedViewer {
  const char* name;
  const char* what;       // for messages
  const char* installed;  // under the install's data folder
  const char* built;      // in this source tree
  const char* script;     // what builds it
};
constexpr NamedViewer kNamedViewers[] = {
    {"dos", "DOS viewer", "dos/LEAFWELL.EXE", LEAFBOOK_BUILT_DOS, "scripts/build-dos"},
    {"windows", "Windows viewer", "windows/LEAFWELL.EXE", LEAFBOOK_BUILT_WINDOWS,
     "scripts/build-windows"},
    {"web", "web viewer", "web/leafwell-web.html", LEAFBOOK_BUILT_WEB, "scripts/build-web"},
};

const NamedViewer* Named(const std::string& given) {
  for (const NamedViewer& viewer : kNamedViewers) {
    if (given == viewer.name) return &viewer;
  }
  return nullptr;
}

// Whether this leafbook is the one in the build tree it was built in, not
// an installed (or copied) one.
bool InBuildTree() {
  const std::string folder = ToolFolder();
  std::error_code code;
  return !folder.empty() && fs::equivalent(folder, LEAFBOOK_BUILD_FOLDER, code);
}

}  // namespace

std::string ViewerPath(const std::string& given) {
  if (given.empty() || given == "terminal") return DefaultViewerPath();
  const NamedViewer* viewer = Named(given);
  if (!viewer) return given;
  if (InBuildTree()) return viewer->built;
  // A leafbook that cannot find its own file has no installed viewers; the
  // name is still never taken for a file here.
  const std::string folder = ToolFolder();
  if (folder.empty()) return "";
  return (fs::path(folder) / LEAFBOOK_DATA_FROM_BIN / viewer->installed)
      .lexically_normal()
      .string();
}

std::string MissingViewerNote(const std::string& given) {
  const NamedViewer* viewer = Named(given);
  std::error_code code;
  if (!viewer || fs::exists(ViewerPath(given), code)) return "";
  if (InBuildTree()) {
    return std::string("; no ") + viewer->what + " is built in this tree yet: " + viewer->script +
           " builds it";
  }
  return std::string("; no ") + viewer->what + " was installed with leafbook: build it with " +
         viewer->script + " in Leafwell's source, then install again";
}

}  // namespace leafwell

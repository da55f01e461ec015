// The viewer program file as the tool handles it: the program part in front
// of a book, the NameRecord inside it, and where the viewer program lies.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/name_record.h"

namespace leafwell {

// The size of the program part: the bytes in front of the book when the
// file carries one (trailer and header magic numbers in place), otherwise
// the whole file.
size_t ProgramPartSize(std::span<const uint8_t> file);

// Offsets of the delivered NameRecord pattern in the program (at most two
// are looked for: one is right, two are too many).
std::vector<size_t> FindNameRecord(std::span<const uint8_t> program);

// Writes the fallback name (up to 12 bytes, padded with blanks) and the
// mouse switch into the NameRecord at offset.
void PatchNameRecord(std::vector<uint8_t>& program, size_t offset, const std::string& name,
                     uint8_t mouse_switch);

// The name and mouse switch of a program part that differs from the plain
// viewer program only inside its NameRecord; nothing when it differs
// anywhere else, or the viewer has no single NameRecord.
struct NameRecordSettings {
  std::string name;  // trailing blanks removed
  uint8_t mouse_switch = 1;
};
std::optional<NameRecordSettings> NameRecordAgainst(std::span<const uint8_t> program,
                                                    std::span<const uint8_t> viewer);

// The folder that holds this tool's own program file; "" when it is unknown.
std::string ToolFolder();

// The viewer program beside this tool: "leafwell" in its directory.
std::string DefaultViewerPath();

// The program file for the value of --viewer ("" for the default): a path,
// or the name of a viewer installed with leafbook:
//   terminal  leafwell beside leafbook (the default: the build folder, or
//             bin/ of an install)
//   dos       DATA/dos/LEAFWELL.EXE, the DOS viewer
//   windows   DATA/windows/LEAFWELL.EXE, the Windows viewer
//   web       DATA/web/leafwell-web.html, the web viewer's page
// where DATA is the install's data folder for Leafwell (share/leafwell),
// found relative to leafbook's own file, so an install may be moved whole.
// A file that exists under the given name wins over a viewer's name; a
// named viewer that is not installed gives the path where it would be.
std::string ViewerPath(const std::string& given);

}  // namespace leafwell

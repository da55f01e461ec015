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

// The program file for the value of --viewer ("" for the default). The
// words terminal, dos, windows and web name viewers:
//   terminal  leafwell beside leafbook (the default)
//   dos       the DOS viewer, LEAFWELL.EXE
//   windows   the Windows viewer, LEAFWELL.EXE
//   web       the web viewer's page, leafwell-web.html
// A leafbook run from its own build tree takes dos, windows and web from
// the builds beside it (build-dos/, build-windows/, build-web/: the files
// an install of this tree would take); any other leafbook takes them from
// the data folder installed with it (share/leafwell/dos/, windows/, web/),
// found relative to its own file, so that an install may be moved whole.
// Anything else is a path, never a name: ./dos is the file dos here.
std::string ViewerPath(const std::string& given);

// For a named viewer whose file is not there, a note for the failure that
// says which script builds it; "" for a path or a viewer that is there.
std::string MissingViewerNote(const std::string& given);

}  // namespace leafwell

/*
 * Turns the tests' books, scripts and screens into the bytes the DOS programs use, and back again.
 * Attaching, building and rendering are left to the leafbook tool, which works on files in a
 * scratch folder made for each call; the result is read into memory before the call returns. The
 * other functions work on bytes alone: they patch a switch in a program file, encode keys, and cut
 * screen records apart.
 */
#include "tests/dos/dos_files.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "tests/dos/child_process.h"
#include "tests/dos/dosbox_run.h"
#include "tests/support/scratch_folder.h"
#include "viewer/viewer.h"

namespace leafwell::dos {

namespace {

// A record is 16 header bytes and 2000 cells of two bytes, an 80 by 25 text screen: 4016 bytes in
// all.
constexpr uint16_t kRecordHeader = 16;
constexpr uint16_t kRecordSize = kRecordHeader + 2 * 2000;

// Runs leafbook with the arguments and "-o output"; the output's bytes.
std::vector<uint8_t> RunLeafbook(std::vector<std::string> arguments,
                                 const std::filesystem::path& output) {
  // The program goes in front of the caller's arguments, so arguments[1] in the error message is
  // the subcommand, such as "attach".
  arguments.insert(arguments.begin(), LEAFWELL_LEAFBOOK);
  arguments.insert(arguments.end(), {"-o", output.string()});
  // The empty environment list means that the tool inherits this process's own.
  const CommandResult result = RunCommand(arguments, {}, std::chrono::seconds(30));
  if (result.timed_out || result.status != 0) {
    throw std::runtime_error("leafbook " + arguments[1] + " failed: " + result.output);
  }
  return ReadBinaryFile(output);
}

}  // namespace

std::vector<uint8_t> AttachBook(const std::vector<uint8_t>& program, const BookSpec& book) {
  const ScratchFolder folder;
  WriteBinaryFile(folder.path() / "viewer.exe", program);
  WriteBinaryFile(folder.path() / "book.bin", WriteBook(book, 0));
  return RunLeafbook({"attach", (folder.path() / "book.bin").string(), "--viewer",
                      (folder.path() / "viewer.exe").string()},
                     folder.path() / "out.exe");
}

std::vector<uint8_t> BuildBook(const std::filesystem::path& program,
                               const std::filesystem::path& source) {
  const ScratchFolder folder;
  return RunLeafbook({"build", source.string(), "--viewer", program.string()},
                     folder.path() / "out.exe");
}

ScreenPicture RenderFirstScreen(const std::vector<uint8_t>& program_file) {
  const ScratchFolder folder;
  WriteBinaryFile(folder.path() / "book.exe", program_file);
  const std::vector<uint8_t> cells =
      RunLeafbook({"render", (folder.path() / "book.exe").string(), "--format", "cells"},
                  folder.path() / "cells.txt");
  // The "cells" format is text, so the bytes go to the parser as a string.
  return ScreenPicture::Parse(std::string(cells.begin(), cells.end()));
}

void SetMouseSwitch(std::vector<uint8_t>& program, bool on) {
  // The 12 characters of this name locate the record, and the switch is the byte right behind
  // them, at offset 12. The first match is taken, so the same text must not occur earlier in the
  // program.
  const std::string name = "HANDBOOK.EXE";
  const auto found = std::search(program.begin(), program.end(), name.begin(), name.end());
  if (found == program.end()) throw std::runtime_error("no NameRecord in the program file");
  *(found + 12) = on ? 1 : 0;
}

std::vector<uint8_t> KeyWords(const Script& script) {
  std::vector<uint8_t> words;
  for (const ScriptEvent& event : script.events()) {
    if (event.kind != ScriptEvent::Kind::kKey) {
      throw std::invalid_argument("not a key: " + event.Describe());
    }
    // The character is the low byte of the word and so comes first in memory, the scan code
    // second: Esc gives 1B 01.
    words.push_back(event.character);
    words.push_back(event.scan);
  }
  return words;
}

std::vector<ScreenRecord> ParseScreenRecords(const std::vector<uint8_t>& bytes) {
  // Empty input passes and gives no records; 8032 bytes give two. A file cut off within a record
  // is refused here, before the loop indexes into it.
  if (bytes.size() % kRecordSize != 0) {
    throw std::runtime_error("screen records: " + std::to_string(bytes.size()) +
                             " bytes are no whole number of records");
  }
  std::vector<ScreenRecord> records;
  for (size_t at = 0; at < bytes.size(); at += kRecordSize) {
    const uint8_t* r = &bytes[at];
    if (r[0] != 'S' || r[1] != 'D') throw std::runtime_error("screen records: bad record");
    ScreenRecord record;
    record.mode = r[2], record.columns = r[3], record.page = r[4];
    // The header's order differs from that of CursorReading: bytes 7 and 8 fill its first two
    // fields, bytes 5 and 6 the others.
    record.cursor = {r[7], r[8], r[5], r[6]};
    record.last_row = r[9];
    // Words are stored low byte first: 00 B8 reads as B800h.
    record.video_segment = static_cast<uint16_t>(r[10] | r[11] << 8);
    record.keys_fed = static_cast<uint16_t>(r[12] | r[13] << 8);
    std::vector<uint16_t> cells(2000);
    for (size_t i = 0; i < cells.size(); ++i) {
      // Cell i starts at byte 16 + 2 * i, so the second row, cell 80, starts at 176. The low byte
      // is the character, the high byte its attribute.
      cells[i] =
          static_cast<uint16_t>(r[kRecordHeader + 2 * i] | r[kRecordHeader + 2 * i + 1] << 8);
    }
    record.screen = ScreenPicture::FromScreen(cells);
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace leafwell::dos

// What the DOS tests put on drive C: and read back from it: the viewer with a
// book attached, the key script of KEYFEED.COM and its screen records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book_writer.h"
#include "host/scripted/screen_picture.h"
#include "host/scripted/script.h"
#include "pc/pc.h"

namespace leafwell::dos {

// LEAFWELL.EXE with the book behind it, put there by the authoring tool:
// the book is written on its own and `leafbook attach` moves it onto the
// program. Throws std::runtime_error with the tool's messages if it fails.
std::vector<uint8_t> AttachBook(const std::vector<uint8_t>& program, const BookSpec& book);
// `leafbook build SOURCE --viewer PROGRAM`: a book source compiled onto the
// program file; throws std::runtime_error as above.
std::vector<uint8_t> BuildBook(const std::filesystem::path& program,
                               const std::filesystem::path& source);
// `leafbook render FILE --format cells`: the viewer's first screen for the
// program file, drawn by the core on the simulated PC.
ScreenPicture RenderFirstScreen(const std::vector<uint8_t>& program_file);
// Sets the NameRecord's mouse switch (its 13th character) in a program file.
void SetMouseSwitch(std::vector<uint8_t>& program, bool on);

// The key events of a script as BIOS keyboard buffer words; throws
// std::invalid_argument when the script holds a mouse event.
std::vector<uint8_t> KeyWords(const Script& script);

// One record of KEYFEED.COM.
struct ScreenRecord {
  uint8_t mode = 0, columns = 0, page = 0;
  CursorReading cursor{};
  uint8_t last_row = 0;  // BIOS data byte 0040h:0084h
  uint16_t video_segment = 0;
  uint16_t keys_fed = 0;
  ScreenPicture screen;
};

// Throws std::runtime_error when the bytes are not whole records.
std::vector<ScreenRecord> ParseScreenRecords(const std::vector<uint8_t>& bytes);

}  // namespace leafwell::dos

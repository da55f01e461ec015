// A simulated PC with the screen services wired to it, and helpers that show
// text memory as small pictures a reader can check by eye.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc/simulated/simulated_pc.h"
#include "screen/adapter.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"

namespace leafwell {

inline MachineConfig ConfigFor(uint16_t adapter_code) {
  MachineConfig config;
  config.adapter = ProfileForCode(adapter_code);
  return config;
}

struct ScreenRig {
  explicit ScreenRig(const MachineConfig& config = {})
      : pc(config), mouse(pc, info), screen(pc, info, mouse) {}

  // The BIOS data area as the simulated BIOS keeps it.
  uint8_t& BiosByte(uint16_t offset) { return pc.memory()[0x400 + offset]; }
  uint16_t PageSize() { return static_cast<uint16_t>(BiosByte(0x4C) | BiosByte(0x4D) << 8); }
  uint8_t Columns() { return BiosByte(0x4A); }

  // Linear address of cell (row, column), 1-based, on a page.
  uint32_t CellAddress(int row, int column, int page = 0) {
    return pc.video_segment() * 16u + page * PageSize() + (row - 1) * Columns() * 2u +
           (column - 1) * 2u;
  }
  uint16_t Cell(int row, int column, int page = 0) {
    const uint8_t* at = pc.memory() + CellAddress(row, column, page);
    return static_cast<uint16_t>(at[0] | at[1] << 8);
  }
  void SetCell(int row, int column, uint16_t value, int page = 0) {
    uint8_t* at = pc.memory() + CellAddress(row, column, page);
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
  }
  // Every cell of page 0 set to the character and attribute.
  void Paint(uint8_t character, uint8_t attribute) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= Columns(); ++column) {
        SetCell(row, column, static_cast<uint16_t>(attribute << 8 | character));
      }
    }
  }
  // A different cell everywhere, so that misplaced copies show.
  void PaintPattern() {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= Columns(); ++column) {
        SetCell(row, column,
                static_cast<uint16_t>((row * 7 + column) << 8 | (row * 31 + column * 3)));
      }
    }
  }
  std::vector<uint8_t> Memory() { return {pc.memory(), pc.memory() + 0x100000}; }

  SimulatedPc pc;
  DisplayInfo info;
  Mouse mouse;
  TextScreen screen;
};

// Code page 437 glyphs the tests draw, as the same shapes in UTF-8.
inline std::string Glyph(uint8_t character) {
  switch (character) {
    case 0xB0:
      return "░";
    case 0xB1:
      return "▒";
    case 0xB3:
      return "│";
    case 0xB7:
      return "╖";
    case 0xB8:
      return "╕";
    case 0xBA:
      return "║";
    case 0xBB:
      return "╗";
    case 0xBC:
      return "╝";
    case 0xBD:
      return "╜";
    case 0xBE:
      return "╛";
    case 0xBF:
      return "┐";
    case 0xC0:
      return "└";
    case 0xC4:
      return "─";
    case 0xC8:
      return "╚";
    case 0xC9:
      return "╔";
    case 0xCD:
      return "═";
    case 0xD3:
      return "╙";
    case 0xD4:
      return "╘";
    case 0xD5:
      return "╒";
    case 0xD6:
      return "╓";
    case 0xD9:
      return "┘";
    case 0xDA:
      return "┌";
    default:
      if (character >= 0x20 && character < 0x7F)
        return std::string(1, static_cast<char>(character));
      return "¤";
  }
}

// The characters of a rectangle of a page, one line per row.
inline std::string Characters(ScreenRig& rig, int top, int left, int bottom, int right,
                              int page = 0) {
  std::string picture;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      picture += Glyph(static_cast<uint8_t>(rig.Cell(row, column, page)));
    }
    picture += '\n';
  }
  return picture;
}

// The attributes of a rectangle of a page in hex, one line per row.
inline std::string Attributes(ScreenRig& rig, int top, int left, int bottom, int right,
                              int page = 0) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string picture;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const uint8_t attribute = static_cast<uint8_t>(rig.Cell(row, column, page) >> 8);
      if (column > left) picture += ' ';
      picture += kHex[attribute >> 4];
      picture += kHex[attribute & 15];
    }
    picture += '\n';
  }
  return picture;
}

// Bytes that differ between two memory images, as linear addresses.
inline std::vector<uint32_t> Changes(const std::vector<uint8_t>& before,
                                     const std::vector<uint8_t>& after) {
  std::vector<uint32_t> changed;
  for (uint32_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) changed.push_back(i);
  }
  return changed;
}

}  // namespace leafwell

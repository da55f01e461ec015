// Direct text-screen output: cursor, strings, filled, recoloured and framed
// rectangles, and saving and restoring rectangles of cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/pc.h"
#include "screen/adapter.h"
#include "screen/mouse.h"

namespace leafwell {

// Shape in the low word (start line high byte, end line low byte), position
// in the high word (row high byte, column low byte, 0-based).
using CursorState = uint32_t;

// Colour value that writes characters only (not for RecolourRect).
inline constexpr uint8_t kCharactersOnly = 255;
// Page argument that means the page on the screen, as the video state reports it.
inline constexpr int16_t kVisiblePage = -1;

class TextScreen {
 public:
  TextScreen(Pc& pc, DisplayInfo& screen_info, Mouse& mouse)
      : pc_(pc), info_(screen_info), mouse_(mouse) {}

  void SetCursorPosition(int16_t row, int16_t column);
  void PrintAtCursor(const uint8_t* text, uint16_t length, uint8_t colour);
  void FillRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t colour,
                int16_t page);
  void RecolourRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t colour);
  void DrawBox(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t style,
               uint8_t colour, int16_t page);
  // A CellBuffer is the caller's array of cells; capacity counts cells.
  void SaveRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t* buffer,
                size_t capacity);
  void RestoreRect(int16_t top, int16_t left, int16_t bottom, int16_t right, const uint16_t* buffer,
                   size_t capacity);
  void ShowCursor();
  void HideCursor();
  void SetCursorShape(uint8_t start, uint8_t end);
  CursorState GetCursorState();
  void SetCursorState(CursorState state);
  uint16_t ReadMemoryByte(uint16_t segment, uint16_t offset);

 private:
  // SaveRect (restore false) and RestoreRect (true).
  void CopyRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t* buffer,
                size_t capacity, bool restore);
  Pc& pc_;
  DisplayInfo& info_;
  Mouse& mouse_;
};

}  // namespace leafwell

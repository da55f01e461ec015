// INT 10h: the cursor services (01h, 02h, 03h), teletype output (0Eh), the
// video state (0Fh), and the two identification services (12h/BL=10h,
// 1A00h), answering as the configured adapter's BIOS does. The cursor and
// mode live in the BIOS data area, so what the core reads there agrees.
#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kEgaMemory256K = 3;  // BL of 12h/10h: 0 64K .. 3 256K

uint16_t CursorSlot(uint8_t page) {
  return static_cast<uint16_t>(bda::kCursorPositions + 2 * (page & 7));
}

}  // namespace

void SimulatedPc::SetCursorShape(uint8_t start, uint8_t end) {
  State& s = *state_;
  ++s.stats.bios_video_calls;
  s.SetBdaByte(bda::kCursorStart, start);
  s.SetBdaByte(bda::kCursorEnd, end);
}

void SimulatedPc::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  State& s = *state_;
  ++s.stats.bios_video_calls;
  s.SetBdaByte(CursorSlot(page), column);
  s.SetBdaByte(static_cast<uint16_t>(CursorSlot(page) + 1), row);
}

CursorReading SimulatedPc::ReadCursor(uint8_t page) {
  ++state_->stats.bios_video_calls;
  const State& s = *state_;
  return CursorReading{s.BdaByte(bda::kCursorStart), s.BdaByte(bda::kCursorEnd),
                       s.BdaByte(static_cast<uint16_t>(CursorSlot(page) + 1)),
                       s.BdaByte(CursorSlot(page))};
}

void SimulatedPc::Teletype(uint8_t character) {
  State& s = *state_;
  ++s.stats.bios_video_calls;
  if (character == kBell) {
    // The BIOS sounds the speaker; the screen and the cursor stay.
    ++s.stats.bell_count;
    if (s.bell_handler) s.bell_handler();
    return;
  }
  const uint8_t page = s.ActivePage();
  const uint8_t columns = s.Columns();
  const uint8_t rows = s.Rows();
  uint8_t column = s.BdaByte(CursorSlot(page));
  uint8_t row = s.BdaByte(static_cast<uint16_t>(CursorSlot(page) + 1));
  const uint32_t base = s.PageBase(page);
  switch (character) {
    case kCarriageReturn:
      column = 0;
      break;
    case kLineFeed:
      ++row;
      break;
    case kBackspace:
      if (column > 0) --column;
      break;
    default:
      // Teletype writes the character only; the cell keeps its attribute.
      s.Poke(base + (static_cast<uint32_t>(row) * columns + column) * 2, character);
      if (++column >= columns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row >= rows) {
    // Scroll the page up one line; the new bottom line takes the attribute
    // of the cell the cursor was on, as the BIOS does.
    const uint32_t stride = static_cast<uint32_t>(columns) * 2;
    const uint8_t attribute = s.Peek(base + (rows - 1) * stride + column * 2 + 1);
    for (uint32_t i = 0; i < (rows - 1u) * stride; ++i) s.Poke(base + i, s.Peek(base + stride + i));
    for (uint32_t i = 0; i < stride; i += 2) {
      s.Poke(base + (rows - 1) * stride + i, 0x20);
      s.Poke(base + (rows - 1) * stride + i + 1, attribute);
    }
    row = static_cast<uint8_t>(rows - 1);
  }
  s.SetBdaByte(CursorSlot(page), column);
  s.SetBdaByte(static_cast<uint16_t>(CursorSlot(page) + 1), row);
}

VideoState SimulatedPc::GetVideoState() {
  State& s = *state_;
  ++s.stats.bios_video_calls;
  return VideoState{s.BdaByte(bda::kVideoMode), s.BdaByte(bda::kColumns),
                    s.BdaByte(bda::kActivePage)};
}

EgaInformation SimulatedPc::GetEgaInformation() {
  State& s = *state_;
  ++s.stats.bios_video_calls;
  ++s.stats.bios_ega_information_calls;
  const AdapterProfile& adapter = s.config.adapter;
  // Without an EGA BIOS nothing answers and BL keeps the 10h passed in.
  if (!adapter.ega_information) return EgaInformation{0, 0x10, 0, 0};
  return EgaInformation{adapter.ega_mode_flag, kEgaMemory256K, 0, adapter.ega_switches};
}

DisplayCombination SimulatedPc::GetDisplayCombination() {
  State& s = *state_;
  ++s.stats.bios_video_calls;
  ++s.stats.bios_display_combination_calls;
  const AdapterProfile& adapter = s.config.adapter;
  // A BIOS without the service leaves AL at the 00h passed in.
  if (!adapter.display_combination) return DisplayCombination{0x00, 0, 0};
  return DisplayCombination{0x1A, adapter.active_display, 0};
}

}  // namespace leafwell

// Power-on: the interrupt vector table, the BIOS data area as the video BIOS
// leaves it after setting the configured text mode, blank text memory, and
// the hand-over to DOS.
#include <string.h>

#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kNormalAttribute = 0x07;

// Bytes per page as the BIOS stores it at 0040h:004Ch: the page, rounded up
// to a 256-byte boundary (80x25 gives 4096, 40x25 2048, 80x50 8192).
uint16_t PageSizeFor(uint8_t columns, uint8_t rows) {
  const uint32_t bytes = static_cast<uint32_t>(columns) * rows * 2;
  return static_cast<uint16_t>((bytes + 0xFF) & ~0xFFu);
}

// Blank cells in the normal attribute over `bytes` (even) of text memory,
// eight bytes at a time: the fill is most of what starting the machine
// costs.
void FillBlank(uint8_t* text, uint32_t bytes) {
  uint8_t blanks[8];
  for (size_t i = 0; i < sizeof blanks; i += 2) {
    blanks[i] = kBlank;
    blanks[i + 1] = kNormalAttribute;
  }
  uint32_t i = 0;
  for (; i + sizeof blanks <= bytes; i += sizeof blanks) memcpy(text + i, blanks, sizeof blanks);
  for (; i < bytes; i += 2) {
    text[i] = kBlank;
    text[i + 1] = kNormalAttribute;
  }
}

}  // namespace

uint8_t SimulatedPc::State::Columns() const {
  const uint8_t columns = BdaByte(bda::kColumns);
  return columns ? columns : 80;
}

uint8_t SimulatedPc::State::Rows() const {
  return static_cast<uint8_t>(BdaByte(bda::kRowsMinusOne) + 1);
}

uint32_t SimulatedPc::State::PageBase(uint8_t page) const {
  return Linear(video_segment, 0) + static_cast<uint32_t>(page & 7) * BdaWord(bda::kPageSize);
}

void SimulatedPc::State::SetVector(uint8_t number, FarAddress address) {
  PokeWord(number * 4u, address.offset);
  PokeWord(number * 4u + 2, address.segment);
}

FarAddress SimulatedPc::State::Vector(uint8_t number) const {
  return FarAddress{PeekWord(number * 4u + 2), PeekWord(number * 4u)};
}

// Memory is all zero when this runs (a new machine).
void SimulatedPc::State::PowerOn() {
  const AdapterProfile& adapter = config.adapter;
  const bool mono = adapter.crt_port_byte == 0xB4;
  const bool ega_class = adapter.ega_information || adapter.display_combination;
  video_segment = mono ? 0xB000 : 0xB800;

  // Vectors: BIOS services at an IRET in the ROM, DOS's own, and the mouse
  // driver's only when one is loaded (a zero 33h vector means no driver).
  const FarAddress bios_iret{layout::kBiosSegment, layout::kBiosIretOffset};
  for (uint8_t n = 0; n < 0x20; ++n) SetVector(n, bios_iret);
  SetVector(0x21, {layout::kDosSegment, layout::kDosInt21Offset});
  SetVector(0x24, {layout::kDosSegment, layout::kDosCriticalOffset});
  if (config.mouse_vector_set) {
    SetVector(0x33, {layout::kMouseSegment, layout::kMouseOffset});
    // Without a driver the vector leads to a bare IRET, as some DOS versions
    // leave it.
    if (!config.mouse_driver) Poke(Linear(layout::kMouseSegment, layout::kMouseOffset), 0xCF);
  }
  Poke(Linear(layout::kBiosSegment, layout::kBiosIretOffset), 0xCF);
  Poke(Linear(0xF000, 0xFFFE), 0xFC);  // machine model byte: PC/AT

  // Equipment word bits 4-5: 11 monochrome 80x25, 10 colour 80x25,
  // 01 colour 40x25, 00 an adapter with its own BIOS (EGA and later).
  uint16_t equipment = 0x0001;  // a floppy drive
  if (mono && !ega_class)
    equipment |= 0x30;
  else if (!ega_class)
    equipment |= config.columns == 40 ? 0x10 : 0x20;
  SetBdaWord(bda::kEquipment, equipment);
  SetBdaWord(bda::kMemorySize, 640);
  SetBdaWord(bda::kKeyboardHead, bda::kKeyboardBuffer);
  SetBdaWord(bda::kKeyboardTail, bda::kKeyboardBuffer);

  // The text mode.
  const uint8_t columns = config.columns == 40 ? 40 : 80;
  const uint8_t rows = config.rows ? config.rows : 25;
  const uint8_t mode = mono ? 7 : (columns == 40 ? 1 : 3);
  const uint16_t page_size = PageSizeFor(columns, rows);
  SetBdaByte(bda::kVideoMode, mode);
  SetBdaWord(bda::kColumns, columns);
  SetBdaWord(bda::kPageSize, page_size);
  SetBdaWord(bda::kPageStart, 0);
  for (int page = 0; page < 8; ++page) SetBdaWord(bda::kCursorPositions + 2 * page, 0);
  // The BIOS's default underline cursor: scan lines 6-7 of an 8-line cell,
  // 11-12 of the monochrome adapter's 14-line cell.
  const bool tall_mono_cell = mono && rows == 25;
  SetBdaByte(bda::kCursorStart, tall_mono_cell ? 0x0B : 0x06);
  SetBdaByte(bda::kCursorEnd, tall_mono_cell ? 0x0C : 0x07);
  SetBdaByte(bda::kActivePage, 0);
  SetBdaWord(bda::kCrtPort, mono ? 0x3B4 : 0x3D4);
  SetBdaByte(bda::kRowsMinusOne, static_cast<uint8_t>(rows - 1));
  uint16_t char_height = 8;
  if (rows == 25) {
    if (adapter.display_combination)
      char_height = 16;  // VGA, MCGA
    else if (adapter.ega_information || mono)
      char_height = 14;  // EGA, MDA
  }
  SetBdaWord(bda::kCharHeight, char_height);
  if (adapter.ega_information) {
    SetBdaByte(bda::kEgaInfo, 0x60);  // 256 KiB on the card
    SetBdaByte(bda::kEgaSwitches, adapter.ega_switches);
  }

  // Every page blank in the normal attribute: the first (the active page)
  // now, the others once something reaches them. The eight pages end below
  // 1 MiB whatever the mode, so no address wraps.
  const uint32_t text = Linear(video_segment, 0);
  FillBlank(memory + text, page_size);
  unblanked_start = text + page_size;
  unblanked_bytes = 7u * page_size;
  SetPlainBelow();

  LayOutProcess();
}

void SimulatedPc::State::BlankPages() const {
  if (unblanked_bytes == 0) return;
  FillBlank(memory + unblanked_start, unblanked_bytes);
  unblanked_bytes = 0;
  SetPlainBelow();
}

}  // namespace leafwell

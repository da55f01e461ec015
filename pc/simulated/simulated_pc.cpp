// The machine as a whole: construction (power-on), and the views and
// switches hosts and tests use.
#include "pc/simulated/simulated_pc.h"

#include <stdlib.h>
#include <string.h>

#include <bit>

#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

constexpr uintptr_t kHostPage = 4096;

}  // namespace

SimulatedPc::State::State(const MachineConfig& c)
    : config(c),
      allocation(static_cast<uint8_t*>(calloc(layout::kMemoryBytes + kHostPage, 1))),
      memory(allocation +
             (kHostPage - reinterpret_cast<uintptr_t>(allocation) % kHostPage) % kHostPage) {
  if (allocation == nullptr) abort();  // out of memory, as the standard allocator would end
  for (host_file::Handle& handle : handles) handle = host_file::kNoHandle;
  PowerOn();
}

SimulatedPc::State::~State() { free(allocation); }

SimulatedPc::SimulatedPc(const MachineConfig& config) : state_(new State(config)) {}

SimulatedPc::~SimulatedPc() {
  state_->CloseAllFiles();
  delete state_;
}

const MachineConfig& SimulatedPc::config() const { return state_->config; }

MachineStats& SimulatedPc::stats() { return state_->stats; }

uint8_t* SimulatedPc::memory() {
  state_->BlankPages();  // whoever holds the image may read any page
  return state_->memory;
}

uint16_t SimulatedPc::video_segment() const { return state_->video_segment; }

size_t SimulatedPc::cell_count() const {
  return static_cast<size_t>(state_->Columns()) * state_->Rows();
}

void SimulatedPc::CopyVisibleCells(uint16_t* cells) const {
  const State& s = *state_;
  const size_t count = cell_count();
  const uint32_t base = s.PageBase(s.ActivePage());
  if (base + count * 2 <= layout::kMemoryBytes) {
    // The usual case, read straight: the page ends below 1 MiB.
    s.Reach(base, static_cast<uint32_t>(count * 2));
    const uint8_t* bytes = s.memory + base;
    if constexpr (std::endian::native == std::endian::little) {
      memcpy(cells, bytes, count * 2);  // the PC's words as this host keeps its own
    } else {
      for (size_t i = 0; i < count; ++i) {
        cells[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
      }
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) cells[i] = s.PeekWord(base + static_cast<uint32_t>(i) * 2);
}

void SimulatedPc::CopyCellsUnderPointer(uint16_t* cells) const {
  const State& s = *state_;
  CopyVisibleCells(cells);
  if (s.mouse.drawn) {
    const uint32_t base = s.PageBase(s.ActivePage());
    if (s.mouse.drawn_at >= base) {
      const size_t index = (s.mouse.drawn_at - base) / 2;
      if (index < cell_count()) cells[index] = s.mouse.saved_cell;
    }
  }
}

CursorReading SimulatedPc::cursor() const {
  const State& s = *state_;
  const uint16_t slot = static_cast<uint16_t>(bda::kCursorPositions + 2 * s.ActivePage());
  return CursorReading{s.BdaByte(bda::kCursorStart), s.BdaByte(bda::kCursorEnd),
                       s.BdaByte(static_cast<uint16_t>(slot + 1)), s.BdaByte(slot)};
}

bool SimulatedPc::cursor_visible() const {
  // Bit 5 of the start line switches the cursor off.
  return (state_->BdaByte(bda::kCursorStart) & 0x20) == 0;
}

uint8_t SimulatedPc::char_height() const {
  return static_cast<uint8_t>(state_->BdaWord(bda::kCharHeight));
}

void SimulatedPc::SetBellHandler(Callback<void()> handler) {
  state_->bell_handler = std::move(handler);
}

}  // namespace leafwell

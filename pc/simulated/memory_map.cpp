// The 1 MiB address space: segment:offset addressing, the Pc memory
// services, and the accounting of text memory accesses against the CGA
// retrace.
#include <string.h>

#include <bit>

#include "pc/simulated/machine_state.h"

namespace leafwell {

uint32_t SimulatedPc::State::Linear(uint16_t segment, uint16_t offset) {
  // The 8086 forms segment * 16 + offset and drops the carry out of bit 19.
  return (static_cast<uint32_t>(segment) * 16 + offset) & 0xFFFFF;
}

uint16_t SimulatedPc::State::PeekWord(uint32_t linear) const {
  return static_cast<uint16_t>(Peek(linear) | (Peek(linear + 1) << 8));
}

void SimulatedPc::State::PokeWord(uint32_t linear, uint16_t value) {
  Poke(linear, static_cast<uint8_t>(value));
  Poke(linear + 1, static_cast<uint8_t>(value >> 8));
}

bool SimulatedPc::State::InTextMemory(uint32_t linear) const {
  const uint32_t start = Linear(video_segment, 0);
  return linear >= start && linear < start + 0x8000;
}

void SimulatedPc::State::NoteVideoAccess(uint32_t linear) {
  if (!config.adapter.cga_retrace || !InTextMemory(linear)) return;
  // One access per retrace, made with interrupts off straight after the
  // status read that saw the retrace begin; anything else would snow.
  if (interrupts_enabled || !retrace_fresh) ++stats.video_accesses_outside_retrace;
  retrace_fresh = false;
}

uint8_t SimulatedPc::ReadByte(uint16_t segment, uint16_t offset) {
  const uint32_t at = State::Linear(segment, offset);
  if (at < state_->plain_below) return state_->memory[at];  // as a plain word's
  state_->NoteVideoAccess(at);
  return state_->Peek(at);
}

bool SimulatedPc::State::PlainWord(uint32_t linear, uint16_t offset) const {
  return linear < plain_below && offset != 0xFFFF;
}

void SimulatedPc::State::SetPlainBelow() const {
  // Below the later text pages while they wait to be blanked, else below
  // the top byte (whose word wraps); nowhere with the retrace to count.
  plain_below = config.adapter.cga_retrace ? 0
                : unblanked_bytes != 0     ? unblanked_start - 1
                                           : 0xFFFFF;
}

uint16_t SimulatedPc::State::ReadWordAt(uint16_t segment, uint16_t offset) {
  const uint32_t at = Linear(segment, offset);
  NoteVideoAccess(at);
  // A word at offset FFFFh takes its high byte from offset 0 of the segment.
  return static_cast<uint16_t>(Peek(at) |
                               (Peek(Linear(segment, static_cast<uint16_t>(offset + 1))) << 8));
}

void SimulatedPc::State::WriteWordAt(uint16_t segment, uint16_t offset, uint16_t value) {
  const uint32_t at = Linear(segment, offset);
  NoteVideoAccess(at);
  Poke(at, static_cast<uint8_t>(value));
  Poke(Linear(segment, static_cast<uint16_t>(offset + 1)), static_cast<uint8_t>(value >> 8));
}

uint16_t SimulatedPc::ReadWord(uint16_t segment, uint16_t offset) {
  const State& s = *state_;
  const uint32_t at = State::Linear(segment, offset);
  if (!s.PlainWord(at, offset)) return state_->ReadWordAt(segment, offset);
  return static_cast<uint16_t>(s.memory[at] | (s.memory[at + 1] << 8));
}

void SimulatedPc::WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t at = State::Linear(segment, offset);
  if (at < state_->plain_below) {  // as a plain word's
    state_->memory[at] = value;
    return;
  }
  state_->NoteVideoAccess(at);
  state_->Poke(at, value);
}

void SimulatedPc::WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
  State& s = *state_;
  const uint32_t at = State::Linear(segment, offset);
  if (!s.PlainWord(at, offset)) return s.WriteWordAt(segment, offset, value);
  uint8_t* bytes = s.memory + at;
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

// A run that lies inside its segment and below the first byte that needs
// accounting is copied whole; any other goes word by word, as the string
// move's wrap and the text memory's rules say.
bool SimulatedPc::State::PlainRun(uint32_t linear, uint16_t offset, uint32_t bytes) const {
  return offset + bytes <= 0x10000 && linear + bytes <= plain_below;
}

void SimulatedPc::MoveWords(uint16_t segment, uint16_t offset, uint16_t* words, uint16_t count,
                            bool to_memory) {
  const uint32_t at = State::Linear(segment, offset);
  const uint32_t bytes = 2u * count;
  // The PC's words as this host keeps its own: one copy.
  if (std::endian::native == std::endian::little && state_->PlainRun(at, offset, bytes)) {
    if (to_memory) {
      memcpy(state_->memory + at, words, bytes);
    } else {
      memcpy(words, state_->memory + at, bytes);
    }
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const auto word_offset = static_cast<uint16_t>(offset + 2 * i);
    if (to_memory) {
      WriteWord(segment, word_offset, words[i]);
    } else {
      words[i] = ReadWord(segment, word_offset);
    }
  }
}

}  // namespace leafwell

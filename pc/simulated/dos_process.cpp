// INT 21h for the running program itself: version (30h), current drive
// (19h), the program segment prefix (62h) with its command tail and
// environment block, vectors (35h/25h), program end (4Ch) and the standard
// output handle's sink.
#include <string.h>

#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

// PSP offsets (DOS technical reference).
constexpr uint16_t kPspInt20 = 0x00;
constexpr uint16_t kPspMemoryTop = 0x02;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kPspDosCall = 0x50;
constexpr uint16_t kPspTailLength = 0x80;
constexpr uint16_t kPspTailText = 0x81;
constexpr size_t kTailMax = 126;  // 127 bytes with the closing CR

}  // namespace

void SimulatedPc::State::LayOutProcess() {
  const MachineConfig& c = config;
  const uint32_t psp = Linear(layout::kPspSegment, 0);
  Poke(psp + kPspInt20, 0xCD);
  Poke(psp + kPspInt20 + 1, 0x20);
  PokeWord(psp + kPspMemoryTop, 0xA000);
  PokeWord(psp + kPspEnvironment, layout::kEnvironmentSegment);
  Poke(psp + kPspDosCall, 0xCD);
  Poke(psp + kPspDosCall + 1, 0x21);
  Poke(psp + kPspDosCall + 2, 0xCB);
  const size_t tail = c.command_tail.size() < kTailMax ? c.command_tail.size() : kTailMax;
  Poke(psp + kPspTailLength, static_cast<uint8_t>(tail));
  for (size_t i = 0; i < tail; ++i)
    Poke(psp + kPspTailText + static_cast<uint32_t>(i), static_cast<uint8_t>(c.command_tail[i]));
  Poke(psp + kPspTailText + static_cast<uint32_t>(tail), 0x0D);

  // Environment: strings, each zero-terminated, an empty string ending the
  // list, a word (count of strings that follow, 1), and from DOS 3 on the
  // program's own path; under DOS 2 nothing stands behind the word.
  const char drive = static_cast<char>('A' + c.current_drive);
  ByteBuffer block;
  block += "COMSPEC=";
  block += drive;
  block += ":\\COMMAND.COM";
  block += '\0';
  block += "PATH=";
  block += drive;
  block += ":\\";
  block += '\0';
  block += '\0';    // the end of the list
  block += '\x01';  // the count word
  block += '\0';
  if (c.dos_major >= 3) block.append(c.own_path.c_str(), c.own_path.size() + 1);
  // Cut where the block ends; its last byte stays 0.
  const size_t length =
      block.size() < layout::kEnvironmentBytes - 1u ? block.size() : layout::kEnvironmentBytes - 1u;
  const uint32_t env = Linear(layout::kEnvironmentSegment, 0);
  for (size_t i = 0; i < length; ++i) {
    Poke(env + static_cast<uint32_t>(i), static_cast<uint8_t>(block[i]));
  }
}

uint16_t SimulatedPc::DosVersion() {
  State& s = *state_;
  ++s.stats.dos_version_calls;
  return static_cast<uint16_t>(s.config.dos_major | (s.config.dos_minor << 8));
}

uint8_t SimulatedPc::DosCurrentDrive() { return state_->config.current_drive; }

uint16_t SimulatedPc::DosPspSegment() { return layout::kPspSegment; }

void SimulatedPc::DosExit(uint8_t code) {
  State& s = *state_;
  s.exited = true;
  s.exit_code = code;
}

FarAddress SimulatedPc::DosGetVector(uint8_t number) { return state_->Vector(number); }

void SimulatedPc::DosSetVector(uint8_t number, FarAddress address) {
  state_->SetVector(number, address);
}

bool SimulatedPc::exited() const { return state_->exited; }

uint8_t SimulatedPc::exit_code() const { return state_->exit_code; }

void SimulatedPc::SetStdoutSink(Callback<void(const char*, size_t)> sink) {
  state_->stdout_sink = std::move(sink);
}

const HostText& SimulatedPc::captured_stdout() const { return state_->captured_stdout; }

}  // namespace leafwell

// I/O ports and the interrupt flag: the two CRT status ports, 3BAh (whose
// bit 7 toggles on a Hercules card) and 3DAh (whose bit 0 goes through
// display-enable and retrace phases).
#include "pc/simulated/machine_state.h"

namespace leafwell {

namespace {

constexpr uint16_t kMonoStatus = 0x3BA;
constexpr uint16_t kColourStatus = 0x3DA;
constexpr uint64_t kHerculesPhase = 4;  // reads between changes of bit 7
constexpr uint64_t kRetracePhase = 3;   // reads per phase of bit 0

}  // namespace

void PortReadCounts::Count(uint16_t port) {
  ++total_;
  for (size_t i = 0; i < used_; ++i) {
    if (ports_[i] == port) {
      ++counts_[i];
      return;
    }
  }
  if (used_ == kTracked) return;
  ports_[used_] = port;
  counts_[used_++] = 1;
}

uint64_t PortReadCounts::operator[](uint16_t port) const {
  for (size_t i = 0; i < used_; ++i) {
    if (ports_[i] == port) return counts_[i];
  }
  return 0;
}

uint8_t SimulatedPc::InPort(uint16_t port) {
  State& s = *state_;
  s.stats.port_reads.Count(port);
  switch (port) {
    case kMonoStatus: {
      if (s.config.adapter.crt_port_byte != 0xB4) return 0xFF;  // nothing at the port
      // Bit 7 is the Hercules vertical sync; an MDA keeps it steady.
      const uint64_t n = s.status_3ba_reads++;
      const bool sync = s.config.adapter.hercules_toggle && (n / kHerculesPhase) % 2 == 1;
      return sync ? 0x80 : 0x00;
    }
    case kColourStatus: {
      // Bit 0: 0 while the display shows pixels, 1 in a retrace. Every
      // adapter with a colour port models it, so a poll never hangs; only
      // CGA profiles count accesses against it.
      const uint64_t n = s.status_3da_reads++;
      const bool retrace = (n / kRetracePhase) % 2 == 1;
      s.retrace_fresh = retrace && !s.last_retrace_bit;
      s.last_retrace_bit = retrace;
      return retrace ? 0x09 : 0x00;  // bit 3 vertical retrace with it
    }
    default:
      return 0xFF;
  }
}

void SimulatedPc::DisableInterrupts() { state_->interrupts_enabled = false; }

void SimulatedPc::EnableInterrupts() { state_->interrupts_enabled = true; }

}  // namespace leafwell

// Display adapter identification from the CRT controller byte, the monochrome
// status port and the two video BIOS services that later adapters added.
#include "screen/adapter.h"

#include "screen/bios_data.h"

namespace leafwell {

namespace {

constexpr uint8_t kMonochromeCrtByte = 0xB4;  // controller at 3B4h
constexpr uint16_t kMonochromeStatusPort = 0x3BA;
constexpr uint8_t kHerculesToggleBit = 0x80;  // vertical sync on Hercules cards
constexpr uint16_t kHerculesReads = 32768;    // readings after the first
constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
constexpr uint8_t kDisplayCombinationPresent = 0x1A;
constexpr uint8_t kAnalogMonochromeDisplay = 0x07;
constexpr uint8_t kAnalogColourDisplay = 0x08;
constexpr uint8_t kMcgaAnalogMonochrome = 0x0B;
constexpr uint8_t kEgaQueryUnchanged = 0x10;  // BL stays 10h without the service
constexpr uint8_t kEgaSwitchBits = 0x06;

// Read at every test: nothing is cached between the steps.
bool MonochromeController(Pc& pc) {
  return pc.ReadByte(kBiosDataSegment, kBiosCrtPortByte) == kMonochromeCrtByte;
}

// Bit 7 of 3BAh toggles on a Hercules card and stays put on a plain MDA.
bool HerculesToggles(Pc& pc) {
  const uint8_t first = pc.InPort(kMonochromeStatusPort) & kHerculesToggleBit;
  for (uint16_t i = 0; i < kHerculesReads; ++i) {
    if ((pc.InPort(kMonochromeStatusPort) & kHerculesToggleBit) != first) return true;
  }
  return false;
}

// The tests in order; the first that decides gives the code. Sets the video
// segment and, only on the last path, the snow port.
uint16_t Classify(Pc& pc, DisplayInfo& info) {
  info.video_segment = kColourSegment;
  if (MonochromeController(pc)) {
    info.video_segment = kMonochromeSegment;
    if (HerculesToggles(pc)) return 2;
  }

  const DisplayCombination combination = pc.GetDisplayCombination();
  if (combination.status == kDisplayCombinationPresent) {
    if (combination.active == kAnalogMonochromeDisplay) return MonochromeController(pc) ? 6 : 11;
    if (combination.active == kAnalogColourDisplay) return MonochromeController(pc) ? 6 : 7;
  }

  const EgaInformation ega = pc.GetEgaInformation();
  if (ega.bl != kEgaQueryUnchanged) {
    const bool colour_mode = ega.bh == 0;
    if ((ega.cl & kEgaSwitchBits) != kEgaSwitchBits) return colour_mode ? 5 : 4;
    if (colour_mode) return 10;
  }

  if (MonochromeController(pc)) return 1;

  // Here any answer at all counts as the service being there.
  const DisplayCombination second = pc.GetDisplayCombination();
  if (second.status == 0) {
    info.snow_port = kColourStatusPort;
    return 3;
  }
  info.snow_port = 0;
  return second.active == kMcgaAnalogMonochrome ? 8 : 9;
}

}  // namespace

uint16_t IdentifyAdapter(Pc& pc, DisplayInfo& info) {
  if (info.adapter_code != 0) return info.adapter_code;
  info.adapter_code = Classify(pc, info);
  return info.adapter_code;
}

}  // namespace leafwell

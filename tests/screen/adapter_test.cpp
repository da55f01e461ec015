// Adapter identification on the simulated PC's adapter profiles and on the
// hand-made profiles that reach each branch of the tests.
#include "screen/adapter.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/simulated/simulated_pc.h"

namespace leafwell {

void PrintTo(const AdapterProfile& profile, std::ostream* os) { *os << profile.name; }

namespace {

uint64_t PortReads(SimulatedPc& pc) {
  const MachineStats& stats = pc.stats();
  return stats.port_reads.total();
}

SimulatedPc MachineWith(const AdapterProfile& profile) {
  MachineConfig config;
  config.adapter = profile;
  return SimulatedPc(config);
}

class StandardProfileTest : public testing::TestWithParam<AdapterProfile> {};

TEST_P(StandardProfileTest, GivesItsCodeSegmentAndSnowPort) {
  const AdapterProfile& profile = GetParam();
  MachineConfig config;
  config.adapter = profile;
  SimulatedPc pc(config);
  DisplayInfo info;

  EXPECT_EQ(IdentifyAdapter(pc, info), profile.expected_code);
  EXPECT_EQ(info.adapter_code, profile.expected_code);
  EXPECT_EQ(info.video_segment, profile.crt_port_byte == 0xB4 ? 0xB000 : 0xB800);
  EXPECT_EQ(info.video_segment, pc.video_segment());
  EXPECT_EQ(info.snow_port, profile.expected_code == 3 ? 0x3DA : 0);
}

std::string ProfileName(const testing::TestParamInfo<AdapterProfile>& param) {
  std::string name = std::to_string(param.param.expected_code) + "_";
  for (char c : std::string(param.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(param.index);
}

INSTANTIATE_TEST_SUITE_P(Profiles, StandardProfileTest,
                         testing::ValuesIn(StandardAdapterProfiles()), ProfileName);

TEST(StandardProfiles, CoverEveryCode) {
  std::vector<bool> seen(12);
  for (const AdapterProfile& p : StandardAdapterProfiles()) seen.at(p.expected_code) = true;
  for (uint16_t code = 1; code <= 11; ++code) EXPECT_TRUE(seen[code]) << "code " << code;
}

struct BranchCase {
  const char* name;
  uint8_t crt_port_byte;
  bool hercules_toggle;
  bool display_combination;
  uint8_t active_display;
  bool ega_information;
  uint8_t ega_mode_flag;
  uint8_t ega_switches;
  uint16_t code;
  uint16_t segment;
  uint16_t snow_port;
  uint64_t combination_calls;
  uint64_t ega_calls;
};

void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

constexpr uint8_t kMono = 0xB4;
constexpr uint8_t kColour = 0xD4;

const BranchCase kBranches[] = {
    // name, crt, toggle, 1A00h, active, 12h, mode flag, switches -> code, segment, snow, calls
    {"hercules_toggle", kMono, true, true, 0x08, true, 0, 0x09, 2, 0xB000, 0, 0, 0},
    {"mda", kMono, false, false, 0, false, 0, 0, 1, 0xB000, 0, 1, 1},
    {"cga", kColour, false, false, 0, false, 0, 0, 3, 0xB800, 0x3DA, 2, 1},
    {"vga_colour_display_colour_crt", kColour, false, true, 0x08, true, 0, 0x09, 7, 0xB800, 0, 1,
     0},
    {"vga_colour_display_mono_crt", kMono, false, true, 0x08, true, 1, 0x0B, 6, 0xB000, 0, 1, 0},
    {"vga_mono_display_colour_crt", kColour, false, true, 0x07, true, 0, 0x09, 11, 0xB800, 0, 1, 0},
    {"vga_mono_display_mono_crt", kMono, false, true, 0x07, true, 1, 0x0B, 6, 0xB000, 0, 1, 0},
    {"other_display_code_then_ega_colour", kColour, false, true, 0x04, true, 0, 0x00, 5, 0xB800, 0,
     1, 1},
    {"ega_mono_mode_colour_crt", kColour, false, false, 0, true, 1, 0x0B, 4, 0xB800, 0, 1, 1},
    {"ega_colour_mode_mono_crt", kMono, false, false, 0, true, 0, 0x09, 5, 0xB000, 0, 1, 1},
    {"ega_switches_7_colour_mode", kColour, false, false, 0, true, 0, 0x07, 10, 0xB800, 0, 1, 1},
    {"ega_switches_7_mono_mode_mono_crt", kMono, false, false, 0, true, 1, 0x07, 1, 0xB000, 0, 1,
     1},
    {"ega_switches_7_mono_mode_colour_crt", kColour, false, false, 0, true, 1, 0x07, 3, 0xB800,
     0x3DA, 2, 1},
    {"ega_switches_7_mono_mode_with_1a00", kColour, false, true, 0x0B, true, 1, 0x07, 8, 0xB800, 0,
     2, 1},
    {"mcga_0b", kColour, false, true, 0x0B, false, 0, 0, 8, 0xB800, 0, 2, 1},
    {"mcga_0c", kColour, false, true, 0x0C, false, 0, 0, 9, 0xB800, 0, 2, 1},
    {"mcga_0a", kColour, false, true, 0x0A, false, 0, 0, 9, 0xB800, 0, 2, 1},
};

class BranchTest : public testing::TestWithParam<BranchCase> {};

TEST_P(BranchTest, TakesThePathOfItsAnswers) {
  const BranchCase& c = GetParam();
  AdapterProfile profile;
  profile.name = c.name;
  profile.crt_port_byte = c.crt_port_byte;
  profile.hercules_toggle = c.hercules_toggle;
  profile.display_combination = c.display_combination;
  profile.active_display = c.active_display;
  profile.ega_information = c.ega_information;
  profile.ega_mode_flag = c.ega_mode_flag;
  profile.ega_switches = c.ega_switches;
  SimulatedPc pc = MachineWith(profile);
  DisplayInfo info;

  EXPECT_EQ(IdentifyAdapter(pc, info), c.code);
  EXPECT_EQ(info.video_segment, c.segment);
  EXPECT_EQ(info.snow_port, c.snow_port);
  EXPECT_EQ(pc.stats().bios_display_combination_calls, c.combination_calls);
  EXPECT_EQ(pc.stats().bios_ega_information_calls, c.ega_calls);
  // The monochrome status port is read only on a monochrome controller: once,
  // then up to 32,768 more times until bit 7 changes.
  const uint64_t status_reads = pc.stats().port_reads[0x3BA];
  if (c.crt_port_byte != kMono) {
    EXPECT_EQ(status_reads, 0u);
  } else if (c.hercules_toggle) {
    EXPECT_GT(status_reads, 1u);
    EXPECT_LT(status_reads, 32769u);
  } else {
    EXPECT_EQ(status_reads, 32769u);
  }
  EXPECT_EQ(pc.stats().port_reads[0x3DA], 0u);
}

INSTANTIATE_TEST_SUITE_P(Branches, BranchTest, testing::ValuesIn(kBranches),
                         [](const testing::TestParamInfo<BranchCase>& p) { return p.param.name; });

TEST(IdentifyAdapter, SecondCallTouchesNoHardware) {
  for (const AdapterProfile& profile : StandardAdapterProfiles()) {
    SCOPED_TRACE(profile.name);
    SimulatedPc pc = MachineWith(profile);
    DisplayInfo info;
    const uint16_t code = IdentifyAdapter(pc, info);
    const uint64_t ports = PortReads(pc);
    const uint64_t bios = pc.stats().bios_video_calls;

    EXPECT_EQ(IdentifyAdapter(pc, info), code);
    EXPECT_EQ(PortReads(pc), ports);
    EXPECT_EQ(pc.stats().bios_video_calls, bios);
  }
}

TEST(IdentifyAdapter, StoredCodeIsTrustedAsItIs) {
  SimulatedPc pc = MachineWith(ProfileForCode(1));
  DisplayInfo info{0x1234, 0x5678, 9};

  EXPECT_EQ(IdentifyAdapter(pc, info), 9);
  EXPECT_EQ(info.video_segment, 0x1234);
  EXPECT_EQ(info.snow_port, 0x5678);
  EXPECT_EQ(PortReads(pc), 0u);
}

TEST(IdentifyAdapter, TwoInstancesAreIndependent) {
  SimulatedPc pc = MachineWith(ProfileForCode(3));
  DisplayInfo viewer_info;
  DisplayInfo screen_info;

  IdentifyAdapter(pc, viewer_info);
  EXPECT_EQ(screen_info.video_segment, 0);
  EXPECT_EQ(screen_info.snow_port, 0);
  EXPECT_EQ(screen_info.adapter_code, 0);
  const uint64_t calls_after_first = pc.stats().bios_display_combination_calls;

  // The second instance probes the hardware again and arrives at the same.
  EXPECT_EQ(IdentifyAdapter(pc, screen_info), 3);
  EXPECT_EQ(pc.stats().bios_display_combination_calls, 2 * calls_after_first);
  EXPECT_EQ(screen_info.video_segment, viewer_info.video_segment);
  EXPECT_EQ(screen_info.snow_port, viewer_info.snow_port);
  EXPECT_EQ(screen_info.adapter_code, viewer_info.adapter_code);
}

}  // namespace
}  // namespace leafwell

// The adapter profiles: what both identification services and the two
// status ports answer, and that the adapter identification steps,
// walked through here independently of screen/, reach each expected_code.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "pc/simulated/simulated_pc.h"

namespace leafwell {

// Test output names the profile instead of dumping its bytes.
void PrintTo(const AdapterProfile& p, std::ostream* os) { *os << p.name; }

namespace {

SimulatedPc Machine(const AdapterProfile& profile) {
  MachineConfig c;
  c.adapter = profile;
  return SimulatedPc(c);
}

// The identification, step by step, as a reference for the profiles.
uint16_t WalkIdentification(Pc& pc) {
  auto mono = [&] { return pc.ReadByte(0x40, 0x63) == 0xB4; };
  if (mono()) {
    const uint8_t first = pc.InPort(0x3BA) & 0x80;
    for (int i = 0; i < 32768; ++i) {
      if ((pc.InPort(0x3BA) & 0x80) != first) return 2;
    }
  }
  DisplayCombination dc = pc.GetDisplayCombination();
  if (dc.status == 0x1A) {
    if (dc.active == 0x07) return mono() ? 6 : 11;
    if (dc.active == 0x08) return mono() ? 6 : 7;
  }
  const EgaInformation ega = pc.GetEgaInformation();
  if (ega.bl != 0x10) {
    const uint8_t s = ega.cl & 0x06;
    if (s != 0x06) return ega.bh == 0 ? 5 : 4;
    if (ega.bh == 0) return 10;
  }
  if (mono()) return 1;
  dc = pc.GetDisplayCombination();
  if (dc.status == 0) return 3;
  return dc.active == 0x0B ? 8 : 9;
}

std::string TestName(const testing::TestParamInfo<AdapterProfile>& info) {
  std::string name;
  for (char c : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

class Profiles : public testing::TestWithParam<AdapterProfile> {};

TEST_P(Profiles, IdentificationStepsGiveTheExpectedCode) {
  SimulatedPc pc = Machine(GetParam());
  EXPECT_EQ(WalkIdentification(pc), GetParam().expected_code);
}

TEST_P(Profiles, DisplayCombinationAnswersOnlyWhenPresent) {
  const AdapterProfile& p = GetParam();
  SimulatedPc pc = Machine(p);
  const DisplayCombination dc = pc.GetDisplayCombination();
  if (p.display_combination) {
    EXPECT_EQ(dc.status, 0x1A);
    EXPECT_EQ(dc.active, p.active_display);
  } else {
    EXPECT_EQ(dc.status, 0x00);
  }
}

TEST_P(Profiles, EgaInformationChangesBlOnlyWhenPresent) {
  const AdapterProfile& p = GetParam();
  SimulatedPc pc = Machine(p);
  const EgaInformation ega = pc.GetEgaInformation();
  if (p.ega_information) {
    EXPECT_EQ(ega.bl, 3);  // 256 KiB
    EXPECT_EQ(ega.bh, p.ega_mode_flag);
    EXPECT_EQ(ega.cl, p.ega_switches);
  } else {
    EXPECT_EQ(ega.bl, 0x10);
  }
}

TEST_P(Profiles, VideoSegmentFollowsTheCrtByte) {
  const AdapterProfile& p = GetParam();
  SimulatedPc pc = Machine(p);
  EXPECT_EQ(pc.video_segment(), p.crt_port_byte == 0xB4 ? 0xB000 : 0xB800);
  EXPECT_EQ(pc.ReadByte(0, 0x463), p.crt_port_byte);
  EXPECT_EQ(pc.GetVideoState().mode, p.crt_port_byte == 0xB4 ? 7 : 3);
}

INSTANTIATE_TEST_SUITE_P(Standard, Profiles, testing::ValuesIn(StandardAdapterProfiles()),
                         TestName);

TEST(Port3BA, Bit7TogglesOnlyOnHerculesAndStaysSteadyElsewhere) {
  int monochrome_profiles = 0;
  for (const AdapterProfile& p : StandardAdapterProfiles()) {
    if (p.crt_port_byte != 0xB4) continue;
    ++monochrome_profiles;
    SimulatedPc pc = Machine(p);
    std::set<uint8_t> seen;
    for (int i = 0; i < 64; ++i) seen.insert(pc.InPort(0x3BA) & 0x80);
    EXPECT_EQ(seen.size(), p.hercules_toggle ? 2u : 1u) << p.name;
    EXPECT_EQ(pc.stats().port_reads[0x3BA], 64u);
  }
  EXPECT_GE(monochrome_profiles, 4);
}

TEST(ProfileSet, ReachesAllElevenCodesAndProfileForCodeMatches) {
  std::set<uint16_t> codes;
  for (const AdapterProfile& p : StandardAdapterProfiles()) codes.insert(p.expected_code);
  EXPECT_EQ(codes, (std::set<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  for (uint16_t code = 1; code <= 11; ++code) {
    EXPECT_EQ(ProfileForCode(code).expected_code, code);
    EXPECT_STRNE(ProfileForCode(code).name, "");
  }
}

TEST(ProfileSet, EgaOnA200LineDisplayUsesSwitches6And7) {
  std::set<uint8_t> switches;
  for (const AdapterProfile& p : StandardAdapterProfiles()) {
    if (p.expected_code == 10) switches.insert(p.ega_switches);
  }
  EXPECT_EQ(switches, (std::set<uint8_t>{6, 7}));
}

TEST(Port3DA, Bit0CyclesBetweenDisplayAndRetrace) {
  SimulatedPc pc = Machine(ProfileForCode(3));
  int changes = 0, ones = 0;
  uint8_t last = pc.InPort(0x3DA) & 1;
  for (int i = 0; i < 60; ++i) {
    const uint8_t bit = pc.InPort(0x3DA) & 1;
    changes += bit != last;
    ones += bit;
    last = bit;
  }
  EXPECT_GE(changes, 10);
  EXPECT_GT(ones, 10);
  EXPECT_LT(ones, 50);
  EXPECT_EQ(pc.stats().port_reads[0x3DA], 61u);
}

// The retrace-safe access of the text screen, and variants that break one rule.
enum class Access { kSafe, kInterruptsOn, kNoWaitForStart, kTwoPerRetrace };

void AccessCell(SimulatedPc& pc, Access how, uint16_t offset) {
  if (how != Access::kNoWaitForStart) {
    while (pc.InPort(0x3DA) & 1) {
    }
  }
  if (how != Access::kInterruptsOn) pc.DisableInterrupts();
  if (how != Access::kNoWaitForStart) {
    while (!(pc.InPort(0x3DA) & 1)) {
    }
  }
  pc.WriteWord(0xB800, offset, 0x1F41);
  if (how == Access::kTwoPerRetrace) pc.ReadWord(0xB800, offset);
  pc.EnableInterrupts();
}

TEST(Port3DA, AccessesOutsideARetraceStartAreCountedOnCga) {
  struct Case {
    Access how;
    uint64_t outside;  // of 10 accesses (20 with the second read)
  } cases[] = {{Access::kSafe, 0}, {Access::kInterruptsOn, 10}, {Access::kTwoPerRetrace, 10}};
  for (const Case& c : cases) {
    SimulatedPc pc = Machine(ProfileForCode(3));
    for (uint16_t i = 0; i < 10; ++i) AccessCell(pc, c.how, static_cast<uint16_t>(i * 2));
    EXPECT_EQ(pc.stats().video_accesses_outside_retrace, c.outside) << static_cast<int>(c.how);
  }
  SimulatedPc pc = Machine(ProfileForCode(3));
  for (uint16_t i = 0; i < 10; ++i)
    AccessCell(pc, Access::kNoWaitForStart, static_cast<uint16_t>(i * 2));
  EXPECT_GE(pc.stats().video_accesses_outside_retrace, 9u);
}

TEST(Port3DA, MemoryOutsideTheTextPagesAndOtherAdaptersAreNotCounted) {
  SimulatedPc cga = Machine(ProfileForCode(3));
  cga.WriteWord(0x0040, 0x0050, 0);
  cga.ReadByte(0x1000, 0x0080);
  EXPECT_EQ(cga.stats().video_accesses_outside_retrace, 0u);
  SimulatedPc vga = Machine(ProfileForCode(7));
  vga.WriteWord(0xB800, 0, 0x0741);
  EXPECT_EQ(vga.stats().video_accesses_outside_retrace, 0u);
  cga.WriteWord(0xB800, 0, 0x0741);
  EXPECT_EQ(cga.stats().video_accesses_outside_retrace, 1u);
}

}  // namespace
}  // namespace leafwell

// The adapter classes DOSBox offers: what its hardware and BIOS answer to
// the identification (ADAPTER.COM), compared with the simulated PC's profile
// for the same hardware; and the viewer's first page on each, compared with
// the page the core draws on the simulated PC with that profile (colours,
// monochrome on Hercules, the video segment).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/simulated/simulated_pc.h"
#include "screen/adapter.h"
#include "tests/dos/viewer_run.h"

namespace leafwell::dos {
namespace {

// One row of the test matrix: a DOSBox machine type, the profile it is held against, and the
// identification code that both must give.
struct AdapterClass {
  const char* machine;
  const char* profile;  // the simulated PC's profile of the same hardware
  uint16_t code;
};

// GoogleTest finds this overload through the argument's namespace and prints the machine's name
// instead of the raw bytes of the struct.
void PrintTo(const AdapterClass& adapter, std::ostream* out) { *out << adapter.machine; }

// What ADAPTER.COM printed.
struct ProbeAnswer {
  // Plain unsigned throughout, since %x in sscanf stores into an unsigned int.
  unsigned crt = 0, toggle = 0;
  unsigned dcc_status = 0, dcc_active = 0, dcc_alternate = 0;
  unsigned ega_bh = 0, ega_bl = 0, ega_ch = 0, ega_cl = 0;
  unsigned mode = 0, columns = 0;
  unsigned code = 0, segment = 0, snow = 0;
};

bool ParseProbe(const std::string& line, ProbeAnswer& a) {
  // sscanf returns how many fields it converted. The format has 14, so a line that breaks off or
  // departs from the format is refused. The values are hexadecimal with or without a 0x prefix.
  return std::sscanf(line.c_str(),
                     "crt=%x toggle=%x dcc=%x,%x,%x ega=%x,%x,%x,%x mode=%x,%x code=%x segment=%x "
                     "snow=%x",
                     &a.crt, &a.toggle, &a.dcc_status, &a.dcc_active, &a.dcc_alternate, &a.ega_bh,
                     &a.ega_bl, &a.ega_ch, &a.ega_cl, &a.mode, &a.columns, &a.code, &a.segment,
                     &a.snow) == 14;
}

AdapterProfile NamedProfile(const std::string& name) {
  for (const AdapterProfile& profile : StandardAdapterProfiles()) {
    if (profile.name == name) return profile;
  }
  // The ASSERT macros return without a value and cannot be used in a function that returns a
  // profile. The failure is recorded, and the calling test goes on with a default profile but
  // still fails.
  ADD_FAILURE() << "no simulated profile named " << name;
  return {};
}

class AdapterClasses : public testing::TestWithParam<AdapterClass> {
 protected:
  void SetUp() override {
    build_ = DosBuildDirectory();
    // A skip in SetUp keeps the test body from running, so the bodies use build_ without checking
    // it again.
    if (build_.empty()) GTEST_SKIP() << "no DOS build: build-dos/LEAFWELL.EXE is absent";
  }
  std::filesystem::path build_;
};

TEST_P(AdapterClasses, IdentificationAnswersMatchTheSimulatedProfile) {
  DosboxRun run;
  run.AddFile("ADAPTER.COM", ReadBinaryFile(build_ / "ADAPTER.COM"));
  DosboxOptions options;
  options.machine = GetParam().machine;
  // DOS redirects the answer into a file on drive C:, which is a host directory, so it can be read
  // once DOSBox has ended.
  const DosboxResult result = run.Run({"ADAPTER > OUT.TXT"}, options);
  ASSERT_FALSE(result.timed_out) << result.log;
  const std::vector<uint8_t> bytes = run.ReadFile("OUT.TXT");
  const std::string line(bytes.begin(), bytes.end());
  std::printf("machine=%s %s", GetParam().machine, line.c_str());
  ProbeAnswer dosbox;
  ASSERT_TRUE(ParseProbe(line, dosbox)) << line;

  // The real answers, field by field, against what the profile claims.
  const AdapterProfile profile = NamedProfile(GetParam().profile);
  EXPECT_EQ(dosbox.crt, profile.crt_port_byte);
  EXPECT_EQ(dosbox.toggle != 0, profile.hercules_toggle);
  // A status of 1Ah counts as support for the display combination call; only then is the active
  // display code compared.
  EXPECT_EQ(dosbox.dcc_status == 0x1A, profile.display_combination);
  if (profile.display_combination) {
    EXPECT_EQ(dosbox.dcc_active, profile.active_display);
  }
  // BL still at 10h counts as no EGA information, and the mode flag and switches are then left
  // uncompared.
  EXPECT_EQ(dosbox.ega_bl != 0x10, profile.ega_information);
  if (profile.ega_information) {
    EXPECT_EQ(dosbox.ega_bh, profile.ega_mode_flag);
    EXPECT_EQ(dosbox.ega_cl, profile.ega_switches);
  }
  // The identification on the real BIOS and on the simulated one.
  MachineConfig config;
  config.adapter = profile;
  SimulatedPc simulated(config);
  DisplayInfo info;
  // IdentifyAdapter returns the code and fills in info. The simulated result, DOSBox's answer, the
  // profile's expected code and the table's code are all tied together here, so a change to one of
  // them has to be made in the others.
  EXPECT_EQ(IdentifyAdapter(simulated, info), dosbox.code);
  EXPECT_EQ(info.video_segment, dosbox.segment);
  EXPECT_EQ(info.snow_port, dosbox.snow);
  EXPECT_EQ(dosbox.code, GetParam().code);
  EXPECT_EQ(profile.expected_code, GetParam().code);
}

TEST_P(AdapterClasses, FirstPageMatchesTheSimulatedPc) {
  // The mouse is switched off in the program file here and in the simulated machine below, so that
  // both sides run with the same setting.
  std::vector<uint8_t> file = AttachBook(ReadBinaryFile(build_ / "LEAFWELL.EXE"), ScenarioBook());
  SetMouseSwitch(file, false);
  const std::string keys = "Down Esc";
  const ViewerRun run = RunViewerInDosbox(build_, {file, keys, "", false, GetParam().machine});
  ASSERT_FALSE(run.dosbox.timed_out) << run.dosbox.log;
  MachineOptions machine;
  machine.machine.adapter = NamedProfile(GetParam().profile);
  machine.mouse_switch = false;
  std::string failure;
  const std::vector<Snapshot> expected = SimulatedScreens(file, keys, machine, failure);
  EXPECT_EQ(failure, "");
  // DOSBox gives two records more than there are simulated screens. Record 0 is passed over,
  // record k + 1 belongs to screen k, and the last record has no counterpart. The assertion also
  // keeps the indexes below within the records.
  ASSERT_EQ(run.records.size(), expected.size() + 2);
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("after " + std::to_string(k) + " key(s)");
    EXPECT_EQ(run.records[k + 1].screen, expected[k].screen);
  }
  // Code 2 is the Hercules row, whose monochrome text memory lies at B000h; the colour adapters
  // use B800h.
  EXPECT_EQ(run.records[1].video_segment, GetParam().code == 2 ? 0xB000 : 0xB800);
}

// Tandy and PCjr are held against the CGA profile and code 3. The machine names also become the
// test names, which may hold only letters, digits and underscores, so a new machine's name must
// keep to these.
INSTANTIATE_TEST_SUITE_P(
    Dosbox, AdapterClasses,
    testing::Values(AdapterClass{"hercules", "Hercules", 2}, AdapterClass{"cga", "CGA", 3},
                    AdapterClass{"tandy", "CGA", 3}, AdapterClass{"pcjr", "CGA", 3},
                    AdapterClass{"ega", "EGA colour (enhanced colour display)", 5},
                    AdapterClass{"vgaonly", "VGA colour", 7},
                    AdapterClass{"svga_s3", "VGA colour", 7}),
    [](const testing::TestParamInfo<AdapterClass>& info) {
      return std::string(info.param.machine);
    });

}  // namespace
}  // namespace leafwell::dos

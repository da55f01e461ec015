// The real LEAFWELL.EXE in DOSBox, driven by KEYFEED.COM: every screen the
// viewer leaves after a key is compared with the screen the same core draws
// on the simulated PC for the same book and keys, and the runs' ends (the
// lines on standard output, the DOS screen and cursor put back) are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/picture_assert.h"
#include "tests/dos/viewer_run.h"

namespace leafwell::dos {
namespace {

const std::string kTitle = "Leafwell EXE Viewer,  Version 1.05  (/B = Mono)";
const std::string kRejected = "Unable to install - File has been modified.";

class ViewerScenarios : public testing::Test {
 protected:
  void SetUp() override {
    build_ = DosBuildDirectory();
    if (build_.empty()) GTEST_SKIP() << "no DOS build: build-dos/LEAFWELL.EXE is absent";
    program_ = ReadBinaryFile(build_ / "LEAFWELL.EXE");
  }

  ViewerRun Run(const ViewerRunSetup& setup) { return RunViewerInDosbox(build_, setup); }

  std::filesystem::path build_;
  std::vector<uint8_t> program_;
};

struct KeyScenario {
  const char* name;
  const char* keys;
  const char* arguments;
  bool mouse_switch;
};

void PrintTo(const KeyScenario& scenario, std::ostream* out) { *out << scenario.name; }

class KeyScenarios : public ViewerScenarios, public testing::WithParamInterface<KeyScenario> {};

TEST_P(KeyScenarios, EveryScreenMatchesTheSimulatedPc) {
  const KeyScenario& scenario = GetParam();
  std::vector<uint8_t> file = AttachBook(program_, ScenarioBook());
  SetMouseSwitch(file, scenario.mouse_switch);
  const ViewerRun run = Run({file, scenario.keys, scenario.arguments});
  ASSERT_FALSE(run.dosbox.timed_out) << run.dosbox.log;
  MachineOptions machine;
  machine.machine.command_tail = scenario.arguments;
  machine.mouse_switch = scenario.mouse_switch;
  std::string failure;
  const std::vector<Snapshot> expected = SimulatedScreens(file, scenario.keys, machine, failure);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(run.records.size(), expected.size() + 2)
      << "screen records: before, after each key, after";
  for (size_t k = 0; k < expected.size(); ++k) {
    const ScreenRecord& shown = run.records[k + 1];
    SCOPED_TRACE("after " + std::to_string(k) + " key(s)");
    EXPECT_EQ(shown.keys_fed, k);
    EXPECT_EQ(shown.screen, expected[k].screen);
    EXPECT_EQ(shown.cursor.row, expected[k].cursor.row);
    EXPECT_EQ(shown.cursor.column, expected[k].cursor.column);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dosbox, KeyScenarios,
    testing::Values(KeyScenario{"Navigate", "Down Enter Up Enter PgUp PgDn PgDn Esc", "", false},
                    KeyScenario{"Letters", "T Enter PgUp S Enter Tab Enter Esc", "", false},
                    KeyScenario{"Mono", "Down Enter Esc", " /B", false},
                    KeyScenario{"MouseDriverPresent", "Down Enter PgUp Esc", "", true},
                    KeyScenario{"Finding",
                                "/ l a s t Enter F3 / n o n e Enter F1 Down Enter PgUp PgUp "
                                "Home Esc",
                                "", false}),
    [](const testing::TestParamInfo<KeyScenario>& info) { return info.param.name; });

TEST_F(ViewerScenarios, EscPutsBackTheDosScreenAndCursor) {
  const ViewerRun run = Run({AttachBook(program_, ScenarioBook()), "PgDn Esc", "", false});
  ASSERT_FALSE(run.dosbox.timed_out) << run.dosbox.log;
  ASSERT_EQ(run.records.size(), 4u);
  const ScreenRecord& before = run.records.front();
  const ScreenRecord& after = run.records.back();
  // The title and notice lines went to the screen through DOS before the
  // viewer saved it, so they are back as well.
  EXPECT_EQ(after.screen.RowText(2).substr(0, kTitle.size()), kTitle);
  for (int row = 4; row <= 25; ++row) {
    EXPECT_EQ(after.screen.Crop(row, 1, row, 80), before.screen.Crop(row, 1, row, 80)) << row;
  }
  EXPECT_EQ(after.screen.Crop(1, 1, 1, 80), before.screen.Crop(1, 1, 1, 80));
  EXPECT_EQ(after.cursor.row, 3);  // below the two lines
  EXPECT_EQ(after.cursor.column, 0);
  EXPECT_EQ(after.cursor.start, before.cursor.start);
  EXPECT_EQ(after.cursor.end, before.cursor.end);
  // While the viewer ran, the screen was its own.
  EXPECT_NE(run.records[1].screen, after.screen);
}

// The project's handbook, built onto the DOS viewer by leafbook: its first
// page as leafbook renders it, then the screens after a link is followed.
TEST_F(ViewerScenarios, HandbookBuiltByLeafbookMatchesItsRender) {
  const std::vector<uint8_t> file =
      BuildBook(build_ / "LEAFWELL.EXE",
                std::filesystem::path(LEAFWELL_SOURCE_DIR) / "handbook/handbook.book");
  const std::string keys = "Down Enter PgUp Esc";
  const ViewerRun run = Run({file, keys, "", false});
  ASSERT_FALSE(run.dosbox.timed_out) << run.dosbox.log;
  std::string failure;
  const std::vector<Snapshot> expected = SimulatedScreens(file, keys, MachineOptions{}, failure);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(run.records.size(), expected.size() + 2);
  // The render leaves the pointer out; the driver draws it at its reset
  // place, the middle of the screen, with the viewer's masks.
  std::vector<uint16_t> first = RenderFirstScreen(file).cells();
  uint16_t& pointer_cell = first[12 * 80 + 40];
  pointer_cell = static_cast<uint16_t>((pointer_cell & 0x77FF) ^ 0x7700);
  EXPECT_PICTURE_EQ(run.records[1].screen, ScreenPicture::FromScreen(first));
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("after " + std::to_string(k) + " key(s)");
    EXPECT_PICTURE_EQ(run.records[k + 1].screen, expected[k].screen);
  }
  EXPECT_NE(run.records[2].screen, run.records[3].screen) << "Enter followed no link";
}

struct RejectedBook {
  const char* name;
  int cut;  // bytes of the book taken away from the end, -1: no book at all
};

void PrintTo(const RejectedBook& book, std::ostream* out) { *out << book.name; }

class RejectedBooks : public ViewerScenarios, public testing::WithParamInterface<RejectedBook> {};

TEST_P(RejectedBooks, PrintTheThreeLinesAndLeaveTheScreen) {
  std::vector<uint8_t> file = program_;
  if (GetParam().cut >= 0) {
    file = AttachBook(program_, ScenarioBook());
    file.resize(file.size() - static_cast<size_t>(GetParam().cut));
  }
  const ViewerRun run = Run({file, "Esc", "", true});
  ASSERT_FALSE(run.dosbox.timed_out) << run.dosbox.log;
  ASSERT_EQ(run.standard_output.substr(0, kTitle.size() + 2), kTitle + "\r\n");
  const size_t notice = run.standard_output.find("\r\n", kTitle.size() + 2);
  ASSERT_NE(notice, std::string::npos);
  EXPECT_EQ(run.standard_output.substr(notice + 2), kRejected + "\r\n");
  // Never polled the keyboard: the records are before and after only, alike.
  ASSERT_EQ(run.records.size(), 2u);
  EXPECT_EQ(run.records[0].screen, run.records[1].screen);
}

INSTANTIATE_TEST_SUITE_P(Dosbox, RejectedBooks,
                         testing::Values(RejectedBook{"NoBook", -1}, RejectedBook{"CutTrailer", 1},
                                         RejectedBook{"CutBook", 60}),
                         [](const testing::TestParamInfo<RejectedBook>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace leafwell::dos

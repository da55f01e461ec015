// The real LEAFWELL.EXE in DOSBox, driven by KEYFEED.COM: every screen the
// viewer leaves after a key is compared with the screen the same core draws
// on the simulated PC for the same book and keys, and the runs' ends (the
// lines on standard output, the DOS screen and cursor put back) are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/scripted_run.h"
#include "tests/dos/dos_files.h"
#include "tests/dos/dosbox_run.h"

namespace leafwell::dos {
namespace {

const std::string kTitle = "Leafwell EXE Viewer,  Version 1.05  (/B = Mono)";
const std::string kRejected = "Unable to install - File has been modified.";

BookSpec TestBook() {
  PageSpec first;
  first.title = "Contents";
  first.top = 3, first.left = 10, first.rows = 6, first.columns = 44;
  first.frame_style = -2;
  first.next_page = true;
  first.lines = {"Leafwell on a \x01real\x01 DOS machine.", "", "  Go to the second page",
                 "  Go to the third page"};
  first.links = {{3, 13, 2, "second page"}, {4, 13, 3, "third page"}};
  PageSpec second;
  second.title = "Second";
  second.top = 6, second.left = 4, second.rows = 3, second.columns = 30;
  second.frame_style = 1;
  second.frame_colour = 0x4F, second.text_colour = 0x4E, second.link_colour = 0x2F;
  second.lines = {"The second page.", "Back to the start"};
  second.links = {{2, 13, 1, "start"}};
  PageSpec third;
  third.title = "Third";
  third.top = 10, third.left = 20, third.rows = 2, third.columns = 20;
  third.frame_style = -1;
  third.lines = {"The third page,", "and the last."};
  BookSpec book;
  book.signature = "DOS scenario book";
  book.pages = {first, second, third};
  return book;
}

struct ViewerRun {
  DosboxResult dosbox;
  std::vector<ScreenRecord> records;  // before, one per poll after a key, after
  std::string standard_output;        // when redirected
};

struct RunSetup {
  std::vector<uint8_t> program_file;
  std::string keys;       // a Script text
  std::string arguments;  // the command tail
  bool redirect_output = false;
  std::string machine = "svga_s3";
};

class ViewerScenarios : public testing::Test {
 protected:
  void SetUp() override {
    build_ = DosBuildDirectory();
    if (build_.empty()) GTEST_SKIP() << "no DOS build: build-dos/LEAFWELL.EXE is absent";
    program_ = ReadBinaryFile(build_ / "LEAFWELL.EXE");
  }

  static DosboxOptions Options(const std::string& machine) {
    DosboxOptions options;
    options.machine = machine;
    return options;
  }

  ViewerRun Run(const RunSetup& setup) {
    DosboxRun run;
    run.AddFile("HANDBOOK.EXE", setup.program_file);
    run.AddFile("KEYFEED.COM", ReadBinaryFile(build_ / "KEYFEED.COM"));
    run.AddFile("KEYS.BIN", KeyWords(Script::Parse(setup.keys)));
    const std::string redirect = setup.redirect_output ? " > OUT.TXT" : "";
    ViewerRun result;
    result.dosbox = run.Run(
        {"cls", "echo Before the viewer.", "KEYFEED /S SCREENS.BIN", "KEYFEED KEYS.BIN SCREENS.BIN",
         "HANDBOOK.EXE" + setup.arguments + redirect, "KEYFEED /S SCREENS.BIN"},
        Options(setup.machine));
    if (run.HasFile("SCREENS.BIN"))
      result.records = ParseScreenRecords(run.ReadFile("SCREENS.BIN"));
    if (run.HasFile("OUT.TXT")) {
      const std::vector<uint8_t> out = run.ReadFile("OUT.TXT");
      result.standard_output.assign(out.begin(), out.end());
    }
    return result;
  }

  // The screens the same core leaves on the simulated PC: after 0, 1, ...
  // keys, for every key but the last.
  static std::vector<Snapshot> SimulatedScreens(const std::vector<uint8_t>& program_file,
                                                const std::string& keys, const std::string& tail,
                                                bool mouse_switch) {
    RunOptions options;
    options.machine.command_tail = tail;
    options.mouse_switch = mouse_switch;
    options.stop_after_script = true;
    std::vector<Snapshot> screens = {RunScript(program_file, Script{}, options).final};
    options.stop_after_script = false;
    options.snapshot_each_event = true;
    const RunResult run = RunScript(program_file, Script::Parse(keys), options);
    EXPECT_TRUE(run.ok()) << run.failure;
    screens.insert(screens.end(), run.after_events.begin(), run.after_events.end() - 1);
    return screens;
  }

  std::filesystem::path build_;
  std::vector<uint8_t> program_;
};

struct KeyScenario {
  const char* name;
  const char* keys;
  const char* arguments;
  bool mouse_switch;
};

class KeyScenarios : public ViewerScenarios, public testing::WithParamInterface<KeyScenario> {};

TEST_P(KeyScenarios, EveryScreenMatchesTheSimulatedPc) {
  const KeyScenario& scenario = GetParam();
  std::vector<uint8_t> file = AttachBook(program_, TestBook());
  SetMouseSwitch(file, scenario.mouse_switch);
  const ViewerRun run = Run({file, scenario.keys, scenario.arguments});
  ASSERT_FALSE(run.dosbox.timed_out) << run.dosbox.log;
  const std::vector<Snapshot> expected =
      SimulatedScreens(file, scenario.keys, scenario.arguments, scenario.mouse_switch);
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
                    KeyScenario{"MouseDriverPresent", "Down Enter PgUp Esc", "", true}),
    [](const testing::TestParamInfo<KeyScenario>& info) { return info.param.name; });

TEST_F(ViewerScenarios, EscPutsBackTheDosScreenAndCursor) {
  const ViewerRun run = Run({AttachBook(program_, TestBook()), "PgDn Esc", "", false});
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

struct RejectedBook {
  const char* name;
  int cut;  // bytes of the book taken away from the end, -1: no book at all
};

class RejectedBooks : public ViewerScenarios, public testing::WithParamInterface<RejectedBook> {};

TEST_P(RejectedBooks, PrintTheThreeLinesAndLeaveTheScreen) {
  std::vector<uint8_t> file = program_;
  if (GetParam().cut >= 0) {
    file = AttachBook(program_, TestBook());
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

// Whole scripted runs: a run that ends with Esc, a script that runs out, a
// run stopped after its script, snapshots per event, a rejected book, and the
// pointer placed on text cells.
#include "host/scripted/scripted_run.h"

#include <gtest/gtest.h>

#include <string>

#include "host/scripted/picture_assert.h"

namespace leafwell {
namespace {

BookSpec SmallBook() {
  PageSpec first;
  first.top = 3, first.left = 5, first.rows = 2, first.columns = 20;
  first.lines = {"first page"};
  first.links = {{2, 2, 2, "go on"}};
  first.title = "first";
  PageSpec second = first;
  second.lines = {"second page"};
  second.links = {{2, 2, 1, "back"}};
  second.title = "second";
  BookSpec book;
  book.pages = {first, second};
  return book;
}

TEST(ScriptedRunTest, ARunEndsWhenTheProgramEnds) {
  const RunResult result = RunScript(MakeProgramFile(SmallBook()), Script::Parse("Enter Esc"));
  EXPECT_TRUE(result.ok()) << result.failure;
  EXPECT_EQ(result.end, RunEnd::kExited);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.events_used, 2u);
  EXPECT_EQ(result.viewer().CurrentPage, 2);
  EXPECT_NE(result.stdout_text.find("Leafwell EXE Viewer"), std::string::npos);
}

TEST(ScriptedRunTest, AScriptThatRunsOutStopsTheRunWithWhereItStood) {
  const RunResult result = RunScript(MakeProgramFile(SmallBook()), Script::Parse("Enter"));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.end, RunEnd::kScriptExhausted);
  EXPECT_EQ(result.exit_code, -1);
  EXPECT_EQ(result.failure,
            "the script ran out after 1 event(s) and the viewer is still waiting for input: "
            "page 2, link 1 of 1, history depth 1");
}

TEST(ScriptedRunTest, StoppingAfterTheScriptKeepsTheScreenOfThatMoment) {
  RunOptions options;
  options.stop_after_script = true;
  const RunResult result = RunScript(MakeProgramFile(SmallBook()), Script::Parse("Enter"), options);
  EXPECT_TRUE(result.ok()) << result.failure;
  EXPECT_EQ(result.end, RunEnd::kStoppedAfterScript);
  EXPECT_EQ(result.exit_code, -1);
  EXPECT_EQ(result.final.under_pointer.Crop(4, 5, 4, 26).RowText(1),
            "│ second page        ↑");  // the way back
  EXPECT_TRUE(result.final.cursor_visible);
}

TEST(ScriptedRunTest, SnapshotsFollowEachEvent) {
  RunOptions options;
  options.snapshot_each_event = true;
  const RunResult result =
      RunScript(MakeProgramFile(SmallBook()), Script::Parse("Enter PgUp Esc"), options);
  ASSERT_TRUE(result.ok()) << result.failure;
  ASSERT_EQ(result.after_events.size(), 3u);
  EXPECT_EQ(result.after_events[0].page, 2);
  EXPECT_EQ(result.after_events[1].page, 1);
  EXPECT_EQ(result.after_events[1].history_depth, 0);
  EXPECT_PICTURE_EQ(result.after_events[2].screen, result.final.screen);
}

TEST(ScriptedRunTest, ARejectedBookEndsTheProgramAtStartUp) {
  const std::vector<uint8_t> not_a_book(300, 0x41);
  const RunResult result = RunScript(not_a_book, Script());
  EXPECT_TRUE(result.ok()) << result.failure;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.stdout_text.find("Unable to install - File has been modified.\r\n"),
            std::string::npos);
}

TEST(ScriptedRunTest, MovesPutThePointerOnTheNamedTextCell) {
  ScriptedMachine machine(MakeProgramFile(SmallBook()));
  ASSERT_TRUE(machine.viewer().StartUp());
  machine.viewer().PrepareScreen();
  for (const auto& [row, column] : {std::pair{1, 1}, {25, 80}, {13, 41}, {7, 3}}) {
    machine.MovePointerTo(row, column);
    machine.viewer().ButtonToPoll = kLeftButton;
    machine.viewer().PollButton();
    EXPECT_EQ(machine.viewer().PointerRow, row);
    EXPECT_EQ(machine.viewer().PointerColumn, column);
  }
}

}  // namespace
}  // namespace leafwell

// Input events: key codes, and every row of the mouse decision table, each
// as a short sequence of events with one NextInput call per step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/script.h"
#include "tests/viewer/viewer_test_support.h"
#include "viewer/input_codes.h"

namespace leafwell {
namespace {

using test::MakeBook;
using test::MakePage;
using test::StartViewer;
using namespace key_code;

// A window at top 5, left 10 with 3 rows of 30 columns: its right frame is
// column 41, its text rows are screen rows 6 to 8. Hit areas (screen
// columns): link 1 row 6, 14-17; link 2 row 6, 17-19 (touching link 1);
// link 3 row 7, 13-16; link 4 row 8, 21-23.
BookSpec LinkBook() {
  PageSpec page = MakePage(5, 10, 3, 30);
  page.links = {{1, 3, 1, "abc"}, {1, 6, 1, "de"}, {2, 2, 1, "ghi"}, {3, 10, 1, "jk"}};
  return MakeBook({page});
}

struct Step {
  const char* events;  // script text, applied before the call
  int16_t key;         // what NextInput gives
  int16_t current_link;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

void RunSteps(ScriptedMachine& machine, const std::vector<Step>& steps) {
  Viewer& viewer = machine.viewer();
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "step " << i + 1 << " \"" << steps[i].events << "\"");
    const Script script = Script::Parse(steps[i].events);
    for (const ScriptEvent& event : script.events()) machine.Apply(event);
    EXPECT_EQ(viewer.NextInput(), steps[i].key);
    EXPECT_EQ(viewer.CurrentLink, steps[i].current_link);
  }
}

TEST(InputTest, KeysGiveTheirCodesWithLettersFolded) {
  struct Case {
    uint8_t character, scan;
    int16_t key;
  };
  const Case cases[] = {
      {'a', 0x1E, 65},   {'z', 0x2C, 90},  {'A', 0x1E, 65},      {'`', 0x29, 96},
      {'{', 0x1A, 123},  {1, 0x30, 1},     {31, 0x0C, 31},       {128, 0, 128},
      {255, 0, 255},     {'7', 0x08, '7'}, {0, 0x51, kPageDown}, {0, 0x49, kPageUp},
      {0, 0x48, kUp},    {0, 0x50, kDown}, {0, 0x0F, kShiftTab}, {0, 0x4B, kLeft},
      {0, 0x4D, kRight}, {0, 0xFF, -255},  {27, 0x01, kEsc},     {0, 0, kNone},
  };
  auto machine = StartViewer(LinkBook());
  for (const Case& c : cases) {
    machine->pc().PushKey(c.character, c.scan);
    EXPECT_EQ(machine->viewer().NextInput(), c.key)
        << "character " << int{c.character} << ", scan " << int{c.scan};
    EXPECT_EQ(machine->pc().pending_keys(), 0u);  // consumed, also when both bytes are 0
  }
}

TEST(InputTest, MouseActionsFollowTheDecisionTable) {
  const Scenario scenarios[] = {
      {"a press and release between two polls over link 3", {{"move:7,14 click:left", kEnter, 3}}},
      {"a drag across links selects each, the release gives Enter",
       {{"move:6,18 press:left", kNone, 2},
        {"move:7,15", kNone, 3},
        {"move:8,22", kNone, 4},
        {"release:left", kEnter, 4}}},
      {"a release on plain text gives nothing and keeps the link",
       {{"move:7,14 press:left", kNone, 3},
        {"move:7,30", kNone, 3},
        {"release:left", kNone, 3},
        {"", kNone, 3}}},
      {"a press on plain text and a release on a link gives Enter",
       {{"move:7,30 press:left", kNone, 1}, {"move:6,19", kNone, 2}, {"release:left", kEnter, 2}}},
      {"the arrow cells answer a new press only",
       {{"move:6,41 press:left", kPageUp, 1},
        {"", kNone, 1},
        {"release:left", kNone, 1},
        {"move:8,41 press:left", kPageDown, 1},
        {"release:left move:7,41 press:left", kNone, 1},
        {"release:left", kNone, 1}}},
      {"a right press while the left is held is Esc, the left waits",
       {{"move:6,14 press:left", kNone, 1},
        {"move:7,14 press:right", kEsc, 1},
        {"release:right release:left", kEnter, 3}}},
      {"a held middle button delays Enter",
       {{"move:7,14 press:middle press:left", kNone, 3},
        {"release:left", kNone, 3},
        {"release:middle", kEnter, 3}}},
      {"the cell after a link's text hits it, the cell before does not",
       {{"move:7,16 click:left", kEnter, 3},
        {"move:6,13 click:left", kNone, 3},
        {"move:6,19 click:left", kEnter, 2},
        {"move:6,20 click:left", kNone, 2}}},
      {"where hit areas touch the lower link wins", {{"move:6,17 click:left", kEnter, 1}}},
      {"a waiting key goes first and the click waits for the next call",
       {{"move:7,14 click:left x", 'X', 1}, {"", kEnter, 3}}},
      {"a pointer over a link with no button does nothing",
       {{"move:7,14", kNone, 1}, {"", kNone, 1}}},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    auto machine = StartViewer(LinkBook());
    RunSteps(*machine, scenario.steps);
  }
}

TEST(InputTest, AOneRowWindowGivesPageDownOnItsArrowCell) {
  // top + 1 and bottom - 1 are the same row: the second test wins.
  auto machine = StartViewer(MakeBook({MakePage(5, 10, 1, 30)}));
  RunSteps(*machine, {{"move:6,41 press:left", kPageDown, 1}});
}

TEST(InputTest, WithoutTheMouseOnlyTheKeyboardActs) {
  struct Case {
    const char* name;
    bool mouse_switch, driver;
  };
  const Case cases[] = {{"mouse switch off", false, true}, {"no driver", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineOptions options;
    options.mouse_switch = c.mouse_switch;
    options.machine.mouse_driver = c.driver;
    auto machine = StartViewer(LinkBook(), options);
    Viewer& viewer = machine->viewer();
    EXPECT_EQ(viewer.MouseInUse, 0);
    RunSteps(*machine, {{"move:7,14 click:left", kNone, 1},
                        {"press:right", kNone, 1},
                        {"move:6,41 press:left", kNone, 1},
                        {"Tab", kTab, 1}});
    EXPECT_EQ(viewer.PressCount, 0);
    EXPECT_EQ(viewer.ButtonState, 0);
    EXPECT_EQ(viewer.PointerRow, 0);
    EXPECT_EQ(viewer.PointerColumn, 0);
  }
}

}  // namespace
}  // namespace leafwell

// The real LEAFWELL.EXE in a DOSBox window, worked with the mouse: the host
// pointer moved to text cells and its buttons pressed with xdotool, the
// screen read back from DOSBox's screenshots after each action and compared
// with the screen the same core shows on the simulated PC for the same
// events. Every scenario ends with a right click, after which the DOS
// screen must be back as it was, with the viewer's two lines on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/scripted/picture_assert.h"
#include "tests/dos/mouse_session.h"
#include "tests/dos/viewer_run.h"

namespace leafwell::dos {
namespace {

constexpr std::chrono::milliseconds kReadTime{5000};
// Longer than the cursor's blink, on and off.
constexpr std::chrono::milliseconds kHoldTime{600};

enum class Book { kScenario, kHandbook };

struct MouseScenario {
  const char* name;
  Book book;
  const char* events;  // a Script text of mouse events
  // The page the simulated PC shows before the last event, so that a
  // scenario keeps doing what it is named for; 0: any page but the first.
  int16_t page_before_leaving;
};

// The scenario book's first page: links on rows 6 (columns 24-35, to page
// 2) and 7 (24-34, to page 3), the right frame in column 55 beside text rows
// 4 to 9. Its second page: a link on row 8 (18-23, to page 1), the right
// frame in column 35 beside rows 7 to 9. The handbook's first page: its
// first link on row 14 from column 6.
const MouseScenario kScenarios[] = {
    {"ClickOnALinkFollowsIt", Book::kScenario, "move:7,26 click:left move:12,30 click:right", 3},
    {"DragFollowsTheLinkItEndsOn", Book::kScenario,
     "move:7,26 press:left move:6,30 release:left move:8,20 click:left click:right", 1},
    {"PressesOnTheFrameArrowsPage", Book::kScenario,
     "move:9,55 press:left release:left move:7,35 press:left release:left click:right", 1},
    {"RightClickLeaves", Book::kScenario, "click:right", 1},
    {"HandbookLinkClicked", Book::kHandbook, "move:14,8 click:left click:right", 0},
};

void PrintTo(const MouseScenario& scenario, std::ostream* out) { *out << scenario.name; }

class MouseScenarios : public testing::TestWithParam<MouseScenario> {
 protected:
  void SetUp() override {
    build_ = DosBuildDirectory();
    if (build_.empty()) GTEST_SKIP() << "no DOS build: build-dos/LEAFWELL.EXE is absent";
    if (const std::string missing = MissingXTools(); !missing.empty()) {
      GTEST_SKIP() << "the mouse scenarios need an X server and xdotool: " << missing;
    }
  }

  std::vector<uint8_t> Program() const {
    const std::filesystem::path viewer = build_ / "LEAFWELL.EXE";
    if (GetParam().book == Book::kHandbook) {
      return BuildBook(viewer,
                       std::filesystem::path(LEAFWELL_SOURCE_DIR) / "handbook/handbook.book");
    }
    std::vector<uint8_t> file = AttachBook(ReadBinaryFile(viewer), ScenarioBook());
    SetMouseSwitch(file, true);
    return file;
  }

  std::filesystem::path build_;
};

TEST_P(MouseScenarios, EveryScreenMatchesTheSimulatedPc) {
  const std::vector<uint8_t> file = Program();
  const Script script = Script::Parse(GetParam().events);
  std::string failure;
  const std::vector<Snapshot> expected = SimulatedMouseRun(file, script, failure);
  ASSERT_EQ(failure, "");
  ASSERT_EQ(expected.size(), script.size() + 1);
  const int16_t page = expected[script.size() - 1].page;
  if (GetParam().page_before_leaving == 0) {
    EXPECT_NE(page, 1) << "no link followed";
  } else {
    EXPECT_EQ(page, GetParam().page_before_leaving);
  }

  MouseSession session(build_, file);
  std::printf("pointer: units = %.4f * x %+.2f, %.4f * y %+.2f\n", session.pointer_scale()[0],
              session.pointer_offset()[0], session.pointer_scale()[1], session.pointer_offset()[1]);
  ASSERT_PICTURE_EQ(session.ReadUntil(expected[0], kReadTime), expected[0].screen)
      << "the first screen";
  if (const std::string problem = session.CheckHeld(expected[0], kHoldTime); !problem.empty()) {
    ADD_FAILURE() << "the first screen: " << problem;
  }
  for (size_t k = 0; k < script.size(); ++k) {
    const ScriptEvent& event = script.events()[k];
    session.Apply(event);
    // A step that went wrong makes every later one wrong as well.
    ASSERT_PICTURE_EQ(session.ReadUntil(expected[k + 1], kReadTime), expected[k + 1].screen)
        << "after event " << k + 1 << ", " << event.Describe();
    if (const std::string problem = session.CheckHeld(expected[k + 1], kHoldTime);
        !problem.empty()) {
      ADD_FAILURE() << "after event " << k + 1 << ", " << event.Describe() << ": " << problem;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dosbox, MouseScenarios, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<MouseScenario>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace leafwell::dos

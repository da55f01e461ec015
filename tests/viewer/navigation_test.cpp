// The navigation loop as whole scripted sessions: link selection by keys and
// letters, vertical moves, following links, the history, the next page, and
// leaving with the screen and the cursor put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/picture_assert.h"
#include "host/scripted/scripted_run.h"
#include "pc/simulated/cell_vectors.h"
#include "tests/viewer/viewer_test_support.h"

namespace leafwell {
namespace {

using test::MakeBook;
using test::MakePage;

// Runs the script followed by Esc and gives the result; a run that did not
// end the program fails the test.
RunResult Session(const BookSpec& book, const std::string& script, RunOptions options = {}) {
  options.snapshot_each_event = true;
  RunResult result = RunScript(MakeProgramFile(book), Script::Parse(script + " Esc"), options);
  EXPECT_TRUE(result.ok()) << result.failure;
  EXPECT_EQ(result.end, RunEnd::kExited);
  EXPECT_EQ(result.exit_code, 0);
  return result;
}

// The selected link after each event but the closing Esc.
std::vector<int16_t> LinksAfterEachEvent(const RunResult& result) {
  std::vector<int16_t> links;
  for (size_t i = 0; i + 1 < result.after_events.size(); ++i) {
    links.push_back(result.after_events[i].link);
  }
  return links;
}

std::vector<int16_t> PagesAfterEachEvent(const RunResult& result) {
  std::vector<int16_t> pages;
  for (size_t i = 0; i + 1 < result.after_events.size(); ++i) {
    pages.push_back(result.after_events[i].page);
  }
  return pages;
}

// Links placed one per row at position 2, with the given texts and targets.
PageSpec PageWithLinks(const std::vector<std::string>& texts, uint16_t target = 1) {
  PageSpec page = MakePage(2, 2, 12, 40);
  uint8_t row = 1;
  for (const std::string& text : texts) page.links.push_back({row++, 2, target, text});
  return page;
}

using Links = std::vector<int16_t>;

TEST(NavigationTest, NextAndPreviousKeysGoRound) {
  const RunResult result = Session(MakeBook({PageWithLinks({"one", "two", "three"})}),
                                   "Tab Space Right Right ShiftTab Left Left");
  EXPECT_EQ(LinksAfterEachEvent(result), (Links{2, 3, 1, 2, 1, 3, 2}));
}

TEST(NavigationTest, TheHighlightAndTheCursorFollowTheSelection) {
  const RunResult result = Session(MakeBook({PageWithLinks({"one", "two"})}), "Tab");
  // Link 2 stands at row 2, position 2 of the window at top 2, left 2: its
  // text on screen row 4 from column 5, its bar from column 4 to 8.
  const Snapshot& after_tab = result.after_events[0];
  EXPECT_TRUE(after_tab.cursor_visible);
  EXPECT_EQ(after_tab.cursor.row + 1, 4);
  EXPECT_EQ(after_tab.cursor.column + 1, 5);
  EXPECT_PICTURE_EQ(after_tab.under_pointer.Crop(3, 3, 4, 9), R"(
  one  
  two  

1F70707070701F
1F0F0F0F0F0F1F
)");
}

TEST(NavigationTest, LetterSearchGoesToTheNextLinkWithThatFirstLetter) {
  // First letters B, A, B, :, [, 7, @. The keys 48 to 90 search, ':' and '@'
  // among them; '[' (91) does not; lower case arrives folded.
  const RunResult result =
      Session(MakeBook({PageWithLinks({"Bee", "ant", "Bob", ":colon", "[x", "  7up", "@at"})}),
              "b b b a Z : [ 7 @");
  EXPECT_EQ(LinksAfterEachEvent(result), (Links{3, 1, 3, 2, 2, 4, 4, 6, 7}));
}

TEST(NavigationTest, CharactersBeyondAsciiFindLinksByTheirFirstByte) {
  // Code page 866's capital and small zhe (86h, A6h) and 437's e acute
  // (82h): each key finds the links that start with its own byte.
  const RunResult result = Session(MakeBook({PageWithLinks({"\x86one", "\xA6two", "\x82three",
                                                            "\x86"
                                                            "four",
                                                            "plain"})}),
                                   "key:86:00 key:86:00 key:A6:00 key:82:00 key:FF:00");
  EXPECT_EQ(LinksAfterEachEvent(result), (Links{4, 1, 2, 3, 3}));
}

TEST(NavigationTest, VerticalMovesPickTheNearestLinkInScanOrder) {
  struct Case {
    const char* name;
    std::vector<LinkSpec> links;
    std::string keys;
    Links expected;
  };
  const Case cases[] = {
      {"distances 226, 5 and 20 stop at the third",
       {{2, 10, 1, "a"}, {2, 40, 1, "b"}, {3, 5, 1, "c"}, {3, 30, 1, "d"}, {5, 1, 1, "e"}},
       "Down",
       {3}},
      {"the end link wins a tie with the best",
       {{1, 10, 1, "a"}, {2, 8, 1, "b"}, {2, 12, 1, "c"}},
       "Down",
       {3}},
      {"otherwise the first of equal distances wins",
       {{1, 10, 1, "a"}, {2, 8, 1, "b"}, {2, 12, 1, "c"}, {5, 1, 1, "d"}},
       "Down",
       {2}},
      {"Down on the last link goes to link 1, Up on link 1 to the last",
       {{1, 10, 1, "a"}, {2, 8, 1, "b"}, {3, 12, 1, "c"}},
       "Up Down Down Up",
       {3, 1, 2, 1}},
      {"one link stays selected", {{4, 4, 1, "only"}}, "Up Down", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageSpec page = MakePage(2, 2, 12, 60);
    page.links = c.links;
    EXPECT_EQ(LinksAfterEachEvent(Session(MakeBook({page}), c.keys)), c.expected);
  }
}

TEST(NavigationTest, EnterFollowsALinkAndPageUpBringsBackTheOldLink) {
  PageSpec first = PageWithLinks({"first", "second"}, 2);
  PageSpec second = MakePage(6, 30, 3, 20);
  second.links = {{1, 2, 1, "back"}};
  const RunResult result = Session(MakeBook({first, second}), "Tab Enter PgUp");
  const Snapshot& followed = result.after_events[1];
  EXPECT_EQ(followed.page, 2);
  EXPECT_EQ(followed.link, 1);
  EXPECT_EQ(followed.history_depth, 1);
  EXPECT_EQ(followed.under_pointer.cell(7, 51), 0x7118);  // the way back is shown
  const Snapshot& back = result.after_events[2];
  EXPECT_EQ(back.page, 1);
  EXPECT_EQ(back.link, 2);
  EXPECT_EQ(back.history_depth, 0);
  // Link 2 of page 1 is selected again: its bar in SelectedLinkColour.
  EXPECT_EQ(back.under_pointer.attribute(4, 4), 0x0F);
  EXPECT_EQ(back.under_pointer.attribute(3, 4), 0x70);
}

TEST(NavigationTest, PageDownNeedsTheFlagAndAPageAfterThisOne) {
  struct Case {
    const char* name;
    bool first_flag, second_flag;
    std::string keys;
    std::vector<int16_t> pages;
    int16_t depth_at_end;
  };
  const Case cases[] = {
      {"the flag moves on and records the page", true, true, "PgDn", {2}, 1},
      {"no flag, no move", false, true, "PgDn", {1}, 0},
      {"the last page stays even with the flag", true, true, "PgDn PgDn PgDn", {2, 2, 2}, 1},
      {"Page Up with an empty history does nothing", true, true, "PgUp", {1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageSpec first = MakePage(2, 2, 3, 20), second = MakePage(10, 10, 3, 20);
    first.next_page = c.first_flag;
    second.next_page = c.second_flag;
    const RunResult result = Session(MakeBook({first, second}), c.keys);
    EXPECT_EQ(PagesAfterEachEvent(result), c.pages);
    EXPECT_EQ(result.viewer().HistoryDepth, c.depth_at_end);
  }
}

TEST(NavigationTest, HomeAndTheWheelMoveThroughTheHistory) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<int16_t> pages;
    std::vector<int16_t> depths;
    bool wheel = true;  // the mouse driver reports a wheel
  };
  const Case cases[] = {
      {"Home goes to page 1, Page Up back", "PgDn PgDn Home PgUp", {2, 3, 1, 3}, {1, 2, 3, 2}},
      {"Home on page 1 records nothing", "Home", {1}, {0}},
      {"the wheel steps as Page Down and Page Up",
       "wheel:down wheel:down wheel:up wheel:up wheel:up",
       {2, 3, 2, 1, 1},
       {1, 2, 1, 0, 0}},
      {"the wheel past the last page does nothing", "PgDn PgDn wheel:down", {2, 3, 3}, {1, 2, 2}},
      {"a driver without the wheel extension", "wheel:down PgDn", {1, 2}, {0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PageSpec> pages(3, MakePage(2, 2, 3, 20));
    for (PageSpec& page : pages) page.next_page = true;
    RunOptions options;
    options.machine.mouse_wheel = c.wheel;
    const RunResult result = Session(MakeBook(pages), c.keys, options);
    EXPECT_EQ(PagesAfterEachEvent(result), c.pages);
    std::vector<int16_t> depths;
    for (size_t i = 0; i + 1 < result.after_events.size(); ++i) {
      depths.push_back(result.after_events[i].history_depth);
    }
    EXPECT_EQ(depths, c.depths);
  }
}

TEST(NavigationTest, TheHistoryKeepsTheLast64Moves) {
  std::vector<PageSpec> pages;
  for (int i = 0; i < 66; ++i) {
    pages.push_back(MakePage(2, 2, 2, 20));
    pages.back().next_page = true;
  }
  std::string keys;
  for (int i = 0; i < 65; ++i) keys += "PgDn ";
  for (int i = 0; i < 65; ++i) keys += "PgUp ";
  const RunResult result = Session(MakeBook(pages), keys);
  ASSERT_EQ(result.after_events.size(), 131u);
  EXPECT_EQ(result.after_events[64].page, 66);
  EXPECT_EQ(result.after_events[64].history_depth, 64);
  // 64 presses lead back to page 2, the page the first move reached.
  EXPECT_EQ(result.after_events[128].page, 2);
  EXPECT_EQ(result.after_events[128].history_depth, 0);
  EXPECT_EQ(result.after_events[129].page, 2);  // the 65th does nothing
}

TEST(NavigationTest, TargetsOutsideTheBookShowPageOneAndAreRecorded) {
  for (const uint16_t target : {uint16_t{0}, uint16_t{3}, uint16_t{999}}) {
    SCOPED_TRACE(target);
    PageSpec first = MakePage(2, 2, 3, 20), second = MakePage(10, 10, 3, 20);
    first.next_page = true;
    second.links = {{1, 2, target, "out"}};
    const RunResult result = Session(MakeBook({first, second}), "PgDn Enter PgUp");
    EXPECT_EQ(PagesAfterEachEvent(result), (std::vector<int16_t>{2, 1, 2}));
    EXPECT_EQ(result.after_events[1].history_depth, 2);
    EXPECT_EQ(result.after_events[1].link, 1);
  }
}

TEST(NavigationTest, APageWithoutLinksIgnoresLinkKeys) {
  PageSpec first = MakePage(2, 2, 3, 20), second = MakePage(10, 10, 3, 20);
  first.next_page = true;
  second.next_page = true;
  const RunResult result = Session(MakeBook({first, second}),
                                   "Space Tab Right Left Up Down ShiftTab B 7 Enter PgDn PgUp");
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(result.after_events[i].page, 1) << "event " << i + 1;
    EXPECT_EQ(result.after_events[i].history_depth, 0) << "event " << i + 1;
    EXPECT_FALSE(result.after_events[i].cursor_visible) << "event " << i + 1;
    EXPECT_EQ(result.after_events[i].under_pointer, result.after_events[0].under_pointer);
  }
  EXPECT_EQ(result.after_events[10].page, 2);
  EXPECT_EQ(result.after_events[11].page, 1);
}

// A screen that the viewer must put back: every cell different, the cursor
// somewhere with a shape of its own.
void LayOutScreen(SimulatedPc& pc) {
  for (uint16_t cell = 0; cell < 2000; ++cell) {
    pc.WriteWord(0xB800, static_cast<uint16_t>(cell * 2),
                 static_cast<uint16_t>(((cell * 7) & 0xFF) << 8 | ((cell * 13 + 1) & 0xFF)));
  }
  pc.SetCursorPosition(0, 17, 33);
  pc.SetCursorShape(4, 7);
}

TEST(NavigationTest, LeavingPutsBackTheScreenAndTheCursor) {
  PageSpec first = PageWithLinks({"first", "second"}, 2);
  first.next_page = true;
  const BookSpec book = MakeBook({first, MakePage(10, 10, 3, 20)});
  SimulatedPc reference;
  LayOutScreen(reference);
  const ScreenPicture screen = ScreenPicture::FromScreen(VisibleCells(reference));
  const CursorReading cursor = reference.cursor();

  for (const char* ending : {"Esc", "click:right", "Tab Enter PgUp move:3,5 click:right"}) {
    SCOPED_TRACE(ending);
    RunOptions options;
    options.before_run = LayOutScreen;
    const RunResult result = RunScript(MakeProgramFile(book), Script::Parse(ending), options);
    ASSERT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_PICTURE_EQ(result.final.screen, screen);
    EXPECT_EQ(result.final.cursor.row, cursor.row);
    EXPECT_EQ(result.final.cursor.column, cursor.column);
    EXPECT_EQ(result.final.cursor.start, cursor.start);
    EXPECT_EQ(result.final.cursor.end, cursor.end);
    EXPECT_FALSE(result.machine->pc().mouse_pointer_visible());
    EXPECT_EQ(result.stdout_text.rfind("Leafwell EXE Viewer,  Version 1.05  (/B = Mono)\r\n", 0),
              0u);
  }
}

TEST(NavigationTest, TheMouseGetsAnInvertingPointer) {
  RunOptions options;
  options.stop_after_script = true;
  const RunResult result =
      RunScript(MakeProgramFile(MakeBook({MakePage(2, 2, 3, 20)})), Script(), options);
  ASSERT_TRUE(result.ok()) << result.failure;
  EXPECT_EQ(result.viewer().MouseInUse, -1);
  EXPECT_EQ(result.machine->pc().mouse_screen_mask(), 0x77FF);
  EXPECT_EQ(result.machine->pc().mouse_pointer_mask(), 0x7700);
  EXPECT_TRUE(result.machine->pc().mouse_pointer_visible());
}

}  // namespace
}  // namespace leafwell

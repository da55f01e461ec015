// leafbook view --watch in a real pseudo-terminal: each save (written in
// place, or as a new file renamed over the old, as editors do) shows the new
// book on the same page with the way back kept; a failing build keeps the
// last good book readable with its first error on the bottom row, and
// warnings show there too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "leafbook_script.h"
#include "leafbook_test_support.h"
#include "pty_program.h"
#include "view_test_support.h"

namespace leafwell {
namespace {

// Saves as an editor that writes a new file and renames it into place.
void SaveByRename(const ScratchFolder& folder, const std::string& name, const std::string& text) {
  const std::string temporary = folder.Write(name + ".swp", text);
  ASSERT_EQ(std::rename(temporary.c_str(), folder.File(name).c_str()), 0);
}

class Watch : public RunsLeafbook {
 protected:
  void Start(const std::string& name, const std::string& text) {
    source_ = folder_.Write(name, text);
    SpawnOptions options;
    options.args = {kLeafbookUnderTest, "view", "--watch", source_};
    options.env = {"TMPDIR=" + scratch_.File("")};
    program_ = std::make_unique<PtyProgram>(options);
  }
  // Waits for a screen, not a deadline: a build under the sanitizers on a
  // loaded machine of two cores may take seconds, so the wait is long.
  bool Shows(const std::string& text, int timeout_ms = 20000) {
    return program_->PumpUntil([&] { return ScreenHas(program_->terminal(), text); }, timeout_ms);
  }
  void Leave() {
    program_->Send("\x1b");
    int status = -1;
    ASSERT_TRUE(program_->WaitStatus(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The built book's scratch folder goes with the viewer.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.File("")), {}), 0);
  }

  ScratchFolder folder_, scratch_;
  std::string source_;
  std::unique_ptr<PtyProgram> program_;
};

constexpr char kTwoPages[] = "= One\nThe first page, [on](Two).\n= Two\nSecond, version %d.\n";

std::string TwoPages(int version) {
  char text[128];
  std::snprintf(text, sizeof text, kTwoPages, version);
  return text;
}

TEST_F(Watch, EachSaveShowsTheNewBookOnTheSamePage) {
  Start("two.book", TwoPages(1));
  ASSERT_TRUE(Shows("The first page")) << program_->output();
  program_->Send("\r");
  ASSERT_TRUE(Shows("Second, version 1."));
  folder_.Write("two.book", TwoPages(2));  // written in place
  ASSERT_TRUE(Shows("Second, version 2."));
  SaveByRename(folder_, "two.book", TwoPages(3));
  ASSERT_TRUE(Shows("Second, version 3."));
  Leave();
}

TEST_F(Watch, TheWayBackStaysAcrossASave) {
  Start("two.book", TwoPages(1));
  ASSERT_TRUE(Shows("The first page")) << program_->output();
  program_->Send("\r");
  ASSERT_TRUE(Shows("Second, version 1."));
  SaveByRename(folder_, "two.book", TwoPages(2));
  ASSERT_TRUE(Shows("Second, version 2."));
  program_->Send("\x1b[5~");  // Page Up: back along the history kept
  ASSERT_TRUE(Shows("The first page"));
  Leave();
}

TEST_F(Watch, WarningsShowOnTheBottomRowWhileItRuns) {
  const std::string lost = "= Lost\nNothing leads here.\n";
  Start("two.book", TwoPages(1) + lost);
  ASSERT_TRUE(Shows("warning: no link")) << program_->output();
  program_->Send("\r");
  ASSERT_TRUE(Shows("Second, version 1."));
  EXPECT_FALSE(ScreenHas(program_->terminal(), "warning:"));  // the next page covers it
  SaveByRename(folder_, "two.book", TwoPages(2) + lost);
  ASSERT_TRUE(Shows("warning: no link"));
  Leave();
}

TEST_F(Watch, AFailingBuildKeepsTheLastBookAndShowsItsError) {
  Start("two.book", TwoPages(1));
  ASSERT_TRUE(Shows("The first page")) << program_->output();
  SaveByRename(folder_, "two.book", TwoPages(1) + "[x](Nowhere)\n");
  ASSERT_TRUE(Shows("error: no page is titled \"Nowhere\""));
  EXPECT_TRUE(ScreenHas(program_->terminal(), "The first page"));
  program_->Send("\r");  // the last good book still follows its links
  ASSERT_TRUE(Shows("Second, version 1."));
  SaveByRename(folder_, "two.book", TwoPages(2));
  ASSERT_TRUE(Shows("Second, version 2."));
  EXPECT_FALSE(ScreenHas(program_->terminal(), "error:"));
  Leave();
}

// The probe's save in two writes: the first leaves an error and a build
// that takes a while (a large include); the second, written while that
// build runs, is what the screen must end on.
TEST_F(Watch, ASecondWriteDuringTheBuildIsShown) {
  std::string large;  // 3000 full pages: a build of a fifth of a second
  for (int p = 1; p <= 3000; ++p) {
    large += "= P" + std::to_string(p) + "\n";
    for (int row = 0; row < 20; ++row) large += std::string(60, 'x') + "\n";
  }
  folder_.Write("large.book", large);
  const std::string tail = "@include large.book\n";
  Start("two.book", TwoPages(1) + tail);
  ASSERT_TRUE(Shows("The first page")) << program_->output();
  for (int save = 2; save <= 4; ++save) {
    folder_.Write("two.book", TwoPages(save) + "[x](Nowhere)\n" + tail);
    usleep(30 * 1000);  // within the build of the first write
    folder_.Write("two.book", TwoPages(save) + tail);
    program_->Send("\r");
    // Two builds of the large book in turn, the second after the first ends.
    ASSERT_TRUE(Shows("Second, version " + std::to_string(save) + ".", 60000))
        << save << "\n"
        << program_->output();
    program_->Send("\x1b[5~");  // Page Up: back to the first page
    ASSERT_TRUE(Shows("The first page"));
    EXPECT_FALSE(ScreenHas(program_->terminal(), "error:")) << save;
  }
  Leave();
}

TEST_F(Watch, APageThatNoLongerExistsGivesPageOneAndIncludesAreWatched) {
  folder_.Write("second.book", "= Two\nSecond, included.\n");
  Start("main.book", "= One\nThe first page, [on](Two).\n@include second.book\n");
  ASSERT_TRUE(Shows("The first page")) << program_->output();
  program_->Send("\r");
  ASSERT_TRUE(Shows("Second, included."));
  SaveByRename(folder_, "second.book", "= Two\nSecond, changed.\n");
  ASSERT_TRUE(Shows("Second, changed."));
  SaveByRename(folder_, "main.book", "= Only\nOne page left.\n");
  ASSERT_TRUE(Shows("One page left."));
  Leave();
}

TEST_F(Watch, MarkdownIsLaidOutAgainOnEverySave) {
  Start("notes.md", "# Notes\n\n## First\n\nText.\n");
  ASSERT_TRUE(Shows("Contents")) << program_->output();
  SaveByRename(folder_, "notes.md", "# Notes\n\n## First\n\nText.\n\n## Added later\n\nMore.\n");
  ASSERT_TRUE(Shows("Added later"));
  Leave();
}

}  // namespace
}  // namespace leafwell

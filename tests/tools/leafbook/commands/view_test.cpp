// leafbook view in a real pseudo-terminal: a book source is built and shown
// at once, and its scratch program goes when the viewer ends; a source with
// an error shows nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "leafbook_script.h"
#include "leafbook_test_support.h"
#include "pty_program.h"
#include "view_test_support.h"

namespace leafwell {
namespace {

// Skips, with a message, in a build that makes no leafbook program.
class View : public RunsLeafbook {};

TEST_F(View, ASourceIsBuiltAndShown) {
  ScratchFolder folder;
  const std::string source =
      folder.Write("two.book", "= One\nThe first page, [on](Two).\n= Two\nThe second page.\n");
  SpawnOptions options;
  options.args = {kLeafbookUnderTest, "view", source};
  options.env = {"TMPDIR=" + folder.File("")};
  PtyProgram program(options);
  ASSERT_TRUE(program.PumpUntil([&] { return ScreenHas(program.terminal(), "The first page"); }))
      << program.output();
  program.Send("\r");  // follows the link
  ASSERT_TRUE(program.PumpUntil([&] { return ScreenHas(program.terminal(), "The second page"); }));
  // The scratch program lies in TMPDIR while the book shows, and goes after.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 2);
  program.Send("\x1b");
  int status = -1;
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 1);
}

TEST_F(View, ASourceWithAnErrorShowsNothing) {
  ScratchFolder folder;
  const std::string source = folder.Write("bad.book", "= One\n[x](Nowhere)\n");
  const PlainRun run = RunWithoutTerminal({kLeafbookUnderTest, "view", source}, {});
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_NE(run.err.find(source + ":2:5: error: no page is titled \"Nowhere\""), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");  // the viewer never started: no title line
}

}  // namespace
}  // namespace leafwell

// The project's README as a program, as a new user would make it:
// leafbook build README.md -o readme, then ./readme in a real terminal
// shows a contents page whose links lead to the sections.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "leafbook_script.h"
#include "leafbook_test_support.h"
#include "pty_program.h"
#include "view_test_support.h"

namespace leafwell {
namespace {

// Skips, with a message, in a build that makes no leafbook program.
class Readme : public RunsLeafbook {};

TEST_F(Readme, BuildsIntoAProgramThatShowsItsContentsAndSections) {
  ScratchFolder folder;
  const std::string readme = folder.File("readme");
  const PlainRun build = RunWithoutTerminal(
      {kLeafbookUnderTest, "build", std::string(LEAFWELL_SOURCE_DIR) + "/README.md", "-o", readme},
      {});
  ASSERT_TRUE(WIFEXITED(build.status) && WEXITSTATUS(build.status) == 0) << build.err;

  SpawnOptions options;
  options.args = {readme};
  PtyProgram program(options);
  ASSERT_TRUE(program.PumpUntil([&] { return ScreenHas(program.terminal(), "Contents"); }))
      << program.output();
  // Each link of the contents leads to its section: the first, and after
  // going back, the third.
  const auto section = [&](const std::string& heading) {
    return program.PumpUntil([&] {
      return ScreenHas(program.terminal(), heading) &&
             !ScreenHas(program.terminal(), "self-contained hypertext viewer");
    });
  };
  program.Send("\r");
  ASSERT_TRUE(section("The two commands"));
  program.Send("\x1b[5~");  // Page Up goes back
  ASSERT_TRUE(program.PumpUntil([&] { return ScreenHas(program.terminal(), "Contents"); }));
  program.Send("\t\t\r");
  ASSERT_TRUE(section("Making a book"));
  program.Send("\x1b");
  int status = -1;
  ASSERT_TRUE(program.WaitStatus(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace leafwell

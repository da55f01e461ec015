// Runs the built leafbook program from a shell script in a scratch folder
// that holds a small book: its source s.book, a stand-in viewer program and
// the program file built from them. The script calls the program as $LB;
// each run is ended after two minutes, so that a hang fails the test. Tests
// over it skip with a message when the build makes no leafbook program.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "leafbook_test_support.h"

namespace leafwell {

#ifdef LEAFBOOK_PROGRAM
inline constexpr const char* kLeafbookUnderTest = LEAFBOOK_PROGRAM;
#else
inline constexpr const char* kLeafbookUnderTest = nullptr;
#endif

class RunsLeafbook : public testing::Test {
 protected:
  void SetUp() override {
    if (kLeafbookUnderTest == nullptr) {
      GTEST_SKIP() << "this build makes no leafbook program to run";
    }
  }
};

struct ScriptRun {
  int status = -1;  // the script's exit status; 124 when it timed out
  std::string out;  // standard output
  std::string err;  // standard error
};

inline ScriptRun RunScript(const ScratchFolder& folder, const std::string& script) {
  folder.Write("script.sh", "LB='" + std::string(kLeafbookUnderTest) + "'; export LB\n" + script);
  const std::string command = "cd '" + folder.path().string() +
                              "' && timeout -k 5 120 sh ./script.sh >script.out 2>script.err";
  const int status = std::system(command.c_str());
  ScriptRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(folder.File("script.out"));
  run.err = ReadText(folder.File("script.err"));
  return run;
}

// The folder's book: s.book, viewer and its program file, book.
inline void WriteSmallBook(const ScratchFolder& folder) {
  folder.Write("s.book", "= One\ntext\n");
  folder.Write("viewer", StandInViewer(800));
  const ScriptRun built = RunScript(folder, "$LB build s.book -o book --viewer viewer");
  if (built.status != 0) ADD_FAILURE() << "cannot build the small book: " << built.err;
}

}  // namespace leafwell

// What the real program reads: regular files only, whichever input of
// whichever command names a FIFO, a directory or a device, with a message
// and status 1 and never a hang; sizes refused before reading; an include
// fan-out stopped at its limit; memory running out reported, not aborted.
#include <gtest/gtest.h>

#include <regex>

#include "leafbook_script.h"

namespace leafwell {
namespace {

class Inputs : public RunsLeafbook {};

// Every input of every command, X standing for the file under test.
constexpr const char* kReaders[] = {
    "check X",
    "dump X",
    "unpack X -o out",
    "render X --format text",
    "view X",
    "attach X --viewer viewer -o out",
    "attach book --viewer X -o out",
    "build X --viewer viewer -o out",
    "build s.book --viewer X -o out",
    "build includes.book --viewer viewer -o out",
    "render book --format png --font X -o out",
    "export web X -o out",
};

struct Kind {
  const char* made_by;  // makes X
  const char* message;
};

constexpr Kind kKinds[] = {
    {"mkfifo X", "\"X\" is a FIFO, not a regular file"},
    {"mkdir X", "\"X\" is a directory"},
    {"ln -s /dev/zero X", "\"X\" is a device, not a regular file"},
};

TEST_F(Inputs, OnlyRegularFilesAreRead) {
  for (const Kind& kind : kKinds) {
    ScratchFolder folder;
    WriteSmallBook(folder);
    folder.Write("includes.book", "= One\n@include X\n");
    RunScript(folder, kind.made_by);
    for (const char* reader : kReaders) {
      SCOPED_TRACE(std::string(kind.made_by) + ", then " + reader);
      const ScriptRun run = RunScript(folder, "timeout -k 1 10 $LB " + std::string(reader));
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(kind.message), std::string::npos) << run.err;
    }
  }
}

TEST_F(Inputs, TooLargeIsRefusedBeforeReading) {
  ScratchFolder folder;
  WriteSmallBook(folder);
  folder.Write("includes.book", "= One\n@include X\n");
  // Sparse files: refused by their size, they cost no disk and no time.
  const ScriptRun run = RunScript(folder,
                                  "truncate -s 513M huge; truncate -s 65M X\n"
                                  "$LB check huge; echo $?\n"
                                  "$LB build X --viewer viewer -o out; echo $?\n"
                                  "$LB build includes.book --viewer viewer -o out; echo $?\n");
  EXPECT_EQ(run.out, "1\n1\n1\n") << run.err;
  EXPECT_NE(run.err.find("leafbook check: \"huge\" is larger than 512 MiB"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("X: error: the source passes 64 MiB with \"X\" included; it is not read"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("includes.book:2:1: error: the source passes 64 MiB"), std::string::npos)
      << run.err;
}

// 32 files, each including the next twice: 2^32 inclusions unbounded.
TEST_F(Inputs, AnIncludeFanOutStopsAtItsLimit) {
  ScratchFolder folder;
  WriteSmallBook(folder);
  for (int k = 0; k < 32; ++k) {
    const std::string next = 'f' + std::to_string(k + 1) + ".book";
    folder.Write('f' + std::to_string(k) + ".book",
                 k < 31 ? "@include " + next + "\n@include " + next + "\n" : "text\n");
  }
  folder.Write("top.book", "= Top\n@include f0.book\n");
  const ScriptRun run = RunScript(folder, "$LB build top.book --viewer viewer -o out");
  EXPECT_EQ(run.status, 1) << run.err;
  const std::regex at_limit(
      "(^|\n)f[0-9]+\\.book:[12]:1: error: the source passes 1000000 lines with its includes; "
      "reading stops here\n");
  EXPECT_TRUE(std::regex_search(run.err, at_limit)) << run.err.substr(0, 2000);
}

#if defined(__SANITIZE_ADDRESS__)
#define LEAFBOOK_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAFBOOK_UNDER_SANITIZER 1
#endif
#endif

TEST_F(Inputs, RunningOutOfMemoryIsAMessage) {
#ifdef LEAFBOOK_UNDER_SANITIZER
  GTEST_SKIP() << "the sanitizers' shadow memory does not run under a limit on address space";
#else
  ScratchFolder folder;
  const ScriptRun run =
      RunScript(folder, "truncate -s 500M big; ulimit -v 400000; $LB check big; echo $?");
  EXPECT_EQ(run.out, "1\n") << run.err;
  EXPECT_EQ(run.err, "leafbook check: out of memory\n");
#endif
}

}  // namespace
}  // namespace leafwell

// Where -o writes, run on the real program: standard output, links, FIFOs
// and devices written in place, files replaced whole with their mode, hard
// links kept, no input ever overwritten, and every failed write to standard
// output reported with exit status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include "leafbook_script.h"

namespace leafwell {
namespace {

class OutputTargets : public RunsLeafbook {};
class StandardOutput : public RunsLeafbook {};

// A script and what it prints. Every case starts in a folder of its own that
// holds the small book (s.book, viewer, book); "$B" builds s.book onto the
// viewer, "ok F" prints "book" when F is a program file that passes check.
struct Case {
  const char* name;
  const char* script;
  const char* expected;
};

constexpr char kHelpers[] =
    "B() { $LB build s.book --viewer viewer \"$@\"; }\n"
    "ok() { $LB check \"$1\" >/dev/null 2>&1 && echo book || echo 'not a book'; }\n";

void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    ScratchFolder folder;
    WriteSmallBook(folder);
    const ScriptRun run = RunScript(folder, std::string(kHelpers) + c->script);
    EXPECT_EQ(run.out, c->expected) << run.err;
  }
}

constexpr Case kTargets[] = {
    {"-o - is standard output, to a pipe and to a file",
     "B -o - | cat >piped; ok piped\nB -o - >filed; ok filed\n", "book\nbook\n"},
    {"a link to standard output is written through, as /dev/stdout is",
     "ln -s /proc/self/fd/1 out\nB -o out | cat >piped; echo $?; test -L out && echo link; "
     "ok piped\nB -o out >filed; ok filed; test -L out && echo link\n",
     "0\nlink\nbook\nbook\nlink\n"},
    {"a symbolic link is followed to its file, which is replaced",
     "echo old >real; ln -s real out\nB -o out; test -L out && echo link; ok real\n",
     "link\nbook\n"},
    {"a dangling link makes the file it names",
     "mkdir sub; ln -s sub/made out\nB -o out; test -L out && echo link; ok sub/made\n",
     "link\nbook\n"},
    {"an existing file keeps its permission bits, not set-user-ID",
     "echo old >out; chmod 640 out; B -o out; stat -c %a out; ok out\n"
     "chmod 4750 out; B -o out; stat -c %a out\n",
     "640\nbook\n750\n"},
    {"a new program gets 0777 and a new source 0666, less the umask",
     "umask 027; B -o new; stat -c %a new; $LB unpack book -o new.book; stat -c %a new.book\n",
     "750\n640\n"},
    {"a file with two names is rewritten in place and both show the book",
     "echo old >out; ln out twin; B -o out; stat -c %h out; test out -ef twin && echo one file; "
     "ok twin\n",
     "2\none file\nbook\n"},
    {"a FIFO is written in place and stays a FIFO",
     "mkfifo out; cat out >drained & B -o out; echo $?; wait; test -p out && echo fifo; "
     "ok drained\n",
     "0\nfifo\nbook\n"},
    {"a directory is refused", "mkdir out; B -o out 2>err; echo $?; grep -c 'is a directory' err\n",
     "1\n1\n"},
    {"nothing is left beside the output",
     "B -o out; $LB render book --format text -o shown; ls -A | grep -c leafbook-tmp\n", "0\n"},
};

TEST_F(OutputTargets, EachKindOfTargetIsWrittenAsItIs) {
  RunCases(std::begin(kTargets), std::end(kTargets));
}

constexpr Case kInputsKept[] = {
    {"build onto its source",
     "cp s.book was; B -o s.book 2>err; echo $?; cmp -s s.book was && "
     "echo kept; grep -c 'is an input' err\n",
     "1\nkept\n1\n"},
    {"build onto its source through a symbolic link",
     "cp s.book was; ln -s s.book alias; B -o alias; echo $?; cmp -s s.book was && echo kept\n",
     "1\nkept\n"},
    {"build onto its source through a hard link",
     "cp s.book was; ln s.book twin; B -o twin 2>err; echo $?; cmp -s s.book was && echo kept; "
     "grep -c 'is the input \"s.book\"' err\n",
     "1\nkept\n1\n"},
    {"build onto an included file",
     "printf '= Two\\nmore\\n' >part.book; printf '= One\\n[two](Two)\\n@include part.book\\n' "
     ">main.book; cp part.book was\n$LB build main.book --viewer viewer -o part.book; echo $?; "
     "cmp -s part.book was && echo kept\n",
     "1\nkept\n"},
    {"build onto its viewer",
     "cp viewer was; B -o viewer; echo $?; cmp -s viewer was && echo kept\n", "1\nkept\n"},
    {"build to standard output appended to its source",
     "cp s.book was; B -o - >>s.book; echo $?; cmp -s s.book was && echo kept\n", "1\nkept\n"},
    {"attach onto the book it moves",
     "cp book was; $LB attach book --viewer viewer -o book; echo $?; cmp -s book was && "
     "echo kept\n",
     "1\nkept\n"},
    {"render onto its book",
     "cp book was; $LB render book --format text -o book; echo $?; cmp -s book was && echo kept\n",
     "1\nkept\n"},
    {"render onto its font",
     "cp '" LEAFWELL_BUILTIN_FONT "' font; cp font was\n"
     "$LB render book --format png --font font -o font; echo $?; cmp -s font was && echo kept\n",
     "1\nkept\n"},
    {"unpack onto its book, even with --force",
     "cp book was; $LB unpack book -o book --force; echo $?; cmp -s book was && echo kept\n",
     "1\nkept\n"},
    {"unpack onto an existing file only with --force",
     "echo mine >mine.book; $LB unpack book -o mine.book 2>err; echo $?; cat mine.book; "
     "grep -c 'give --force' err\n$LB unpack book -o mine.book --force; echo $?; "
     "grep -c '^= One' mine.book\n",
     "1\nmine\n1\n0\n1\n"},
};

TEST_F(OutputTargets, NoInputIsOverwrittenUnderAnyName) {
  RunCases(std::begin(kInputsKept), std::end(kInputsKept));
}

// Every way a command writes to standard output, each into a full device
// and into a closed descriptor.
constexpr const char* kStandardOutputWriters[] = {
    "--help",
    "--version",
    "build --help",
    "dump book",
    "dump book --json",
    "check book",
    "render book --format text",
    "render book --format png",
    "unpack book -o -",
    "build s.book --viewer viewer -o -",
    "attach book --viewer viewer -o -",
};

TEST_F(StandardOutput, AFailedWriteEndsTheCommandWithStatusOne) {
  ScratchFolder folder;
  WriteSmallBook(folder);
  for (const char* command : kStandardOutputWriters) {
    for (const auto& [redirect, reason] :
         {std::pair{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}}) {
      SCOPED_TRACE(std::string(command) + " " + redirect);
      const ScriptRun run =
          RunScript(folder, std::string(command).find("png") != std::string::npos
                                ? "$LB " + std::string(command) + " -o - " + redirect
                                : "$LB " + std::string(command) + " " + redirect);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(std::string("standard output: ") + reason), std::string::npos)
          << run.err;
    }
  }
}

// Device nodes made in a tmpfs of a private mount namespace, so that a fault
// could only ever replace a node of the test's own.
TEST_F(OutputTargets, DevicesAreWrittenInPlace) {
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root and unshare -m to make device nodes in a private tmpfs";
  }
  ScratchFolder folder;
  WriteSmallBook(folder);
  const ScriptRun run = RunScript(
      folder,
      "mkdir dev\n"
      "exec unshare -m --propagation private sh -c '\n"
      "  mount -t tmpfs -o size=1m leafbook-test dev || exit 3\n"
      "  mknod dev/null c 1 3; mknod dev/full c 1 7\n"
      "  for command in \"build s.book --viewer viewer\" \"attach book --viewer viewer\"\\\n"
      "      \"unpack book\" \"render book --format text\" \"render book --format png\"; do\n"
      "    $LB $command -o dev/null; echo \"$command null $? $(stat -c %F dev/null)\"\n"
      "    $LB $command -o dev/full 2>err; echo \"$command full $? $(stat -c %F dev/full)\"\n"
      "    grep -q \"No space left on device\" err || echo \"$command: no message\"\n"
      "  done'\n");
  std::string expected;
  for (const char* command :
       {"build s.book --viewer viewer", "attach book --viewer viewer", "unpack book",
        "render book --format text", "render book --format png"}) {
    expected += std::string(command) + " null 0 character special file\n";
    expected += std::string(command) + " full 1 character special file\n";
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected) << run.err;
}

}  // namespace
}  // namespace leafwell

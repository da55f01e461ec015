// INT 21h: files over real temporary host files, the program segment prefix
// and environment, standard output, program end and injected critical
// errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/simulated/cell_vectors.h"
#include "pc/simulated/simulated_pc.h"
#include "tests/support/scratch_folder.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

// Runs the simulated PC's DOS calls against real files in a scratch folder and checks handles,
// error codes, file positions and the bytes left on the host. The fixture maps drive C: to that
// folder, so a test can prepare a file by its host name and reach it through either a DOS or a
// host path. Separate tests read the program segment prefix and environment straight from
// simulated memory. The critical error tests install an answering routine in vector 24h, inject
// one error, make one file call, then read again to see what state that call left behind.
class Dos : public testing::Test {
 protected:
  // Both members are constructed before this body runs, so the folder already has its path. From
  // here "C:book.exe" and Host("book.exe") name the same file.
  Dos() { config_.drive_directory = folder_.path().string(); }
  // Permissions are narrowed after the bytes are written, since the file must still be writable
  // for the write itself. Owner read stays on so that a mode 0 open can succeed.
  void MakeFile(const std::string& name, const std::string& bytes, bool read_only = false) {
    const std::string file = folder_.Write(name, bytes);
    if (read_only) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  }
  std::string Host(const std::string& name) const { return folder_.File(name); }
  // Binary mode keeps line ends as they are on disk. A missing file gives an empty string, so a
  // comparison with expected text fails instead of throwing.
  std::string Contents(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ScratchFolder folder_;
  MachineConfig config_;
};

TEST_F(Dos, OpenAnswersHandlesAndErrorCodes) {
  MakeFile("book.exe", "0123456789");
  MakeFile("readonly.bin", "ro", true);
  fs::create_directory(Host("sub"));
  // When failed is true, value is compared with the DOS error code, otherwise with the new handle.
  // The modes are the DOS access codes: 0 read, 1 write, 2 both; 3 is not one and must give error
  // 12.
  struct Case {
    std::string name;
    uint8_t mode;
    bool failed;
    uint16_t value;  // handle or error
  } cases[] = {
      {"C:BOOK.EXE", 2, true, 2},  // host names are case-sensitive: not found
      {"C:book.exe", 2, false, 5},
      {Host("book.exe"), 0, false, 5},
      {"C:missing.exe", 2, true, 2},
      {Host("missing.exe"), 0, true, 2},
      {Host("book.exe") + "/inner", 0, true, 3},  // a file used as a directory
      {"C:readonly.bin", 2, true, 5},
      {"C:readonly.bin", 1, true, 5},
      {"C:readonly.bin", 0, false, 5},
      {"C:sub", 0, true, 5},
      {"C:book.exe", 3, true, 12},
  };
  for (const Case& c : cases) {
    // A fresh machine per case starts with no files open, so a successful open is expected to
    // answer 5 whatever the earlier cases opened.
    SimulatedPc pc(config_);
    const DosResult r = pc.DosOpen(c.name.c_str(), c.mode);
    EXPECT_EQ(r.failed, c.failed) << c.name << " mode " << int{c.mode};
    EXPECT_EQ(r.value, c.value) << c.name << " mode " << int{c.mode};
  }
}

TEST_F(Dos, HandlesAreTheLowestFreeFrom5AndRunOutAt20) {
  MakeFile("a", "x");
  SimulatedPc pc(config_);
  // Opening the same file repeatedly takes a new handle each time. Handles 5 to 19 make fifteen
  // successful opens, and the sixteenth must fail with error 4.
  for (uint16_t expect = 5; expect < 20; ++expect) {
    const DosResult r = pc.DosOpen("C:a", 0);
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.value, expect);
  }
  const DosResult full = pc.DosOpen("C:a", 0);
  EXPECT_TRUE(full.failed);
  EXPECT_EQ(full.value, 4);
  // The other fourteen handles are still open, so 7 is the one free slot. A table that only
  // counted upward would fail the next open.
  EXPECT_FALSE(pc.DosClose(7).failed);
  EXPECT_EQ(pc.DosOpen("C:a", 0).value, 7);
}

TEST_F(Dos, ReadSeekAndCloseWorkOnTheHostFile) {
  MakeFile("book.exe", "0123456789");
  SimulatedPc pc(config_);
  const uint16_t h = pc.DosOpen("C:book.exe", 2).value;
  char buffer[100] = {};
  // The steps share one handle, so each starts where the previous one left the file. For example,
  // seek to 3, move 2 on from there to 5, read "56" to reach 7; inserting or reordering a step
  // changes the expectations after it.
  struct Step {
    char op;  // 'r' read count, 's' seek origin/offset
    uint8_t origin;
    int32_t offset;
    uint16_t count;
    uint32_t want;  // bytes read or new position
    const char* bytes;
  } steps[] = {
      {'r', 0, 0, 4, 4, "0123"},    {'r', 0, 0, 100, 6, "456789"}, {'r', 0, 0, 10, 0, ""},
      {'s', 2, 0, 0, 10, nullptr},  {'s', 0, 3, 0, 3, nullptr},    {'s', 1, 2, 0, 5, nullptr},
      {'r', 0, 0, 2, 2, "56"},      {'s', 2, -3, 0, 7, nullptr},   {'r', 0, 0, 5, 3, "789"},
      {'s', 0, 50, 0, 50, nullptr}, {'r', 0, 0, 5, 0, ""},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (s.op == 'r') {
      const DosResult r = pc.DosRead(h, buffer, s.count);
      EXPECT_FALSE(r.failed) << "step " << i;
      EXPECT_EQ(r.value, s.want) << "step " << i;
      // The string is built from the returned count because the buffer is not cleared between
      // steps and may hold bytes of an earlier, longer read.
      EXPECT_EQ(std::string(buffer, r.value), s.bytes) << "step " << i;
    } else {
      // Seeking to 50 in a ten-byte file succeeds and reports 50; the read that follows gets 0
      // bytes without an error.
      const DosSeekResult r = pc.DosSeek(h, s.origin, s.offset);
      EXPECT_FALSE(r.failed) << "step " << i;
      EXPECT_EQ(r.position, s.want) << "step " << i;
    }
  }
  const DosSeekResult bad_origin = pc.DosSeek(h, 3, 0);
  EXPECT_TRUE(bad_origin.failed);
  EXPECT_EQ(bad_origin.error, 1);
  EXPECT_FALSE(pc.DosClose(h).failed);
  // The braces evaluate the calls from left to right, after the successful close above: a second
  // close, a read on the closed handle, and a read on 99, which is beyond the handle range. Each
  // must give error 6.
  struct After {
    DosResult result;
  } closed[] = {{pc.DosClose(h)}, {pc.DosRead(h, buffer, 1)}, {pc.DosRead(99, buffer, 1)}};
  for (const After& a : closed) {
    EXPECT_TRUE(a.result.failed);
    EXPECT_EQ(a.result.value, 6);
  }
  // Seek has its own result type, with the error kept apart from the position, so it can't share
  // the table above.
  const DosSeekResult seek_closed = pc.DosSeek(h, 0, 0);
  EXPECT_TRUE(seek_closed.failed);
  EXPECT_EQ(seek_closed.error, 6);
}

// Reads of regular files go through a few cached blocks: a large file read
// in pieces that cross block boundaries, in an order that evicts blocks, must
// give the host file's bytes, and a write through one handle must be seen by
// a read through another.
TEST_F(Dos, CachedReadsGiveTheHostBytesAndSeeWritesThroughOtherHandles) {
  std::string bytes(70000, '\0');
  // The low byte of i * 7 repeats every 256 bytes, which alone would make the 4096-byte blocks
  // identical. Adding the block number shifts each block's pattern, so bytes served from the wrong
  // block are noticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
  MakeFile("big.bin", bytes);
  SimulatedPc pc(config_);
  const uint16_t h = pc.DosOpen("C:big.bin", 2).value;
  // The list mixes short reads, block crossings and the file's end. At 4096 * 9 - 1, two bytes
  // take one from each side of a boundary; the last entry uses the largest count a 16-bit register
  // can hold.
  struct Read {
    uint32_t at;
    uint16_t count;
  } reads[] = {{0, 100},   {4090, 20},   {8190, 5000},      {65530, 10000}, {40000, 1},
               {12, 4096}, {69990, 100}, {4096 * 9 - 1, 2}, {20000, 9000},  {0, 65535}};
  std::vector<char> buffer(65535);
  for (const Read& r : reads) {
    ASSERT_EQ(pc.DosSeek(h, 0, static_cast<int32_t>(r.at)).position, r.at);
    const DosResult got = pc.DosRead(h, buffer.data(), r.count);
    ASSERT_FALSE(got.failed);
    // A read is cut off at the end of the file: 10000 bytes asked for at 65530 give 70000 - 65530
    // = 4470.
    const size_t want = std::min<size_t>(r.count, bytes.size() - r.at);
    ASSERT_EQ(got.value, want) << "at " << r.at;
    EXPECT_EQ(std::string(buffer.data(), want), bytes.substr(r.at, want)) << "at " << r.at;
  }
  // The reader has already passed over these offsets, so old bytes it may still hold must not come
  // back. The write covers 8195 to 8201, and the 20 bytes from 8190 are therefore 5 old, 7 written
  // and 8 old.
  const uint16_t writer = pc.DosOpen("C:big.bin", 2).value;
  ASSERT_EQ(pc.DosSeek(writer, 0, 8195).position, 8195u);
  ASSERT_EQ(pc.DosWrite(writer, "WRITTEN", 7).value, 7);
  ASSERT_EQ(pc.DosSeek(h, 0, 8190).position, 8190u);
  ASSERT_EQ(pc.DosRead(h, buffer.data(), 20).value, 20);
  EXPECT_EQ(std::string(buffer.data(), 20),
            bytes.substr(8190, 5) + "WRITTEN" + bytes.substr(8202, 8));
  EXPECT_FALSE(pc.DosClose(writer).failed);
  EXPECT_FALSE(pc.DosClose(h).failed);
}

TEST_F(Dos, CreateMakesOrTruncatesAFileOpenForReadAndWrite) {
  MakeFile("old.exe", "old contents");
  // One name is new and one already has contents. Seeking to the end and getting 0 proves that the
  // old contents are gone before anything is written.
  for (const char* name : {"C:new.exe", "C:old.exe"}) {
    SimulatedPc pc(config_);
    const DosResult r = pc.DosCreate(name, 0x20);
    ASSERT_FALSE(r.failed) << name;
    EXPECT_GE(r.value, 5);
    EXPECT_EQ(pc.DosSeek(r.value, 2, 0).position, 0u) << name;
    EXPECT_EQ(pc.DosWrite(r.value, "abc", 3).value, 3);
    EXPECT_EQ(pc.DosSeek(r.value, 0, 0).position, 0u);
    char buffer[8] = {};
    // Asking for 8 bytes must give just the 3 written, through the same handle that wrote them.
    EXPECT_EQ(pc.DosRead(r.value, buffer, 8).value, 3);
    EXPECT_FALSE(pc.DosClose(r.value).failed);
    // Dropping the two characters of "C:" leaves the host file name. The host file is checked
    // after the close, when the written bytes must have reached it.
    EXPECT_EQ(Contents(std::string(name).substr(2)), "abc");
  }
  SimulatedPc pc(config_);
  const DosResult in_missing_dir = pc.DosCreate(Host("nowhere/x.exe").c_str(), 0);
  EXPECT_TRUE(in_missing_dir.failed);
  // A missing folder gives error 2 here, unlike the 3 that an open gives when a file stands in the
  // folder's place.
  EXPECT_EQ(in_missing_dir.value, 2);
}

TEST_F(Dos, StandardOutputIsCapturedOrSentToTheSink) {
  SimulatedPc captured(config_);
  EXPECT_EQ(captured.DosWrite(1, "Leafwell\r\n", 10).value, 10);
  captured.DosWrite(1, "two", 3);
  EXPECT_EQ(captured.captured_stdout(), "Leafwell\r\ntwo");
  EXPECT_EQ(VisibleCells(captured)[0], 0x0720);  // not echoed on the screen

  SimulatedPc sunk(config_);
  std::string sink;
  // Once a sink is set, output goes there instead of into the capture, which must stay empty. The
  // lambda appends by the given length, as the bytes need not end in a zero.
  sunk.SetStdoutSink([&](const char* bytes, size_t n) { sink.append(bytes, n); });
  sunk.DosWrite(1, "to the sink", 11);
  EXPECT_EQ(sink, "to the sink");
  EXPECT_EQ(sunk.captured_stdout(), "");
}

TEST_F(Dos, ExitRecordsTheCodeAndReturns) {
  for (uint8_t code : {0, 1, 255}) {
    SimulatedPc pc(config_);
    EXPECT_FALSE(pc.exited());
    // Unlike the real DOS call, this one comes back to its caller, so the machine can still be
    // asked for its exit code.
    pc.DosExit(code);
    EXPECT_TRUE(pc.exited());
    EXPECT_EQ(pc.exit_code(), code);
  }
}

// The offset is advanced past the closing zero too, so the next call starts at the following
// string: "PATH=C:\" has 8 characters and moves it by 9. The segment must hold a zero from there
// on, or the loop doesn't end.
std::string ZeroTerminated(SimulatedPc& pc, uint16_t segment, uint16_t& offset) {
  std::string s;
  while (char c = static_cast<char>(pc.ReadByte(segment, offset++))) s += c;
  return s;
}

TEST(DosProcess, PspHoldsTheTailAndTheEnvironmentTheOwnPathFromDos3) {
  // An own path is configured for DOS 2.11 as well, yet want_path is empty there, because programs
  // find their own path in the environment only from DOS 3 on.
  struct Case {
    uint8_t major, minor;
    std::string tail;
    std::string own_path;
    std::string want_path;
  } cases[] = {
      {2, 11, "", "C:\\HELP\\HANDBOOK.EXE", ""},
      {3, 30, " /B", "C:\\HELP\\HANDBOOK.EXE", "C:\\HELP\\HANDBOOK.EXE"},
      {6, 22, "  \t/bw x", "D:\\H.EXE", "D:\\H.EXE"},
      {5, 0, std::string(200, 'x'), "", ""},
  };
  for (const Case& c : cases) {
    MachineConfig config;
    config.dos_major = c.major;
    config.dos_minor = c.minor;
    config.command_tail = c.tail;
    config.own_path = c.own_path;
    SimulatedPc pc(config);
    // The major number is in the low byte, as DOS leaves it in AL: 3.30 reads as 0x1E03.
    const uint16_t version = pc.DosVersion();
    EXPECT_EQ(version & 0xFF, c.major);
    EXPECT_EQ(version >> 8, c.minor);
    EXPECT_EQ(pc.stats().dos_version_calls, 1u);

    const uint16_t psp = pc.DosPspSegment();
    EXPECT_NE(psp, 0);
    // The tail area runs from 80h to FFh: a count byte, up to 126 characters and the closing 0Dh.
    // The 200-character tail is cut so that its 0Dh lands on the last byte, 0x81 + 126 = 0xFF.
    const std::string tail = c.tail.substr(0, 126);
    EXPECT_EQ(pc.ReadByte(psp, 0x80), tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
      ASSERT_EQ(pc.ReadByte(psp, static_cast<uint16_t>(0x81 + i)), static_cast<uint8_t>(tail[i]));
    }
    EXPECT_EQ(pc.ReadByte(psp, static_cast<uint16_t>(0x81 + tail.size())), 0x0D);

    const uint16_t env = pc.ReadWord(psp, 0x2C);
    EXPECT_NE(env, 0);
    uint16_t at = 0;
    std::vector<std::string> strings;
    while (pc.ReadByte(env, at) != 0) strings.push_back(ZeroTerminated(pc, env, at));
    // The loop stops on the empty string that ends the list. With strings of 22 and 8 characters
    // it stops at 32, so the count word is at 33 and the own path at 35.
    ++at;  // the second zero
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0], "COMSPEC=C:\\COMMAND.COM");
    EXPECT_EQ(strings[1], "PATH=C:\\");
    // The count word is expected in every case, DOS 2 included; only the path after it is left
    // empty.
    EXPECT_EQ(pc.ReadWord(env, at), 1);
    at += 2;
    EXPECT_EQ(ZeroTerminated(pc, env, at), c.want_path) << int{c.major};
  }
}

TEST(DosProcess, CurrentDriveIsTheConfiguredOne) {
  for (uint8_t drive : {0, 2, 3}) {
    MachineConfig config;
    config.current_drive = drive;
    SimulatedPc pc(config);
    EXPECT_EQ(pc.DosCurrentDrive(), drive);
  }
}

// Critical errors.
struct Answer {
  // The INT 24h answer: 0 ignores the error, 1 retries the call and 3 fails it.
  uint8_t value;
  int calls = 0;
};

// The state comes in through the context pointer, which must point to an Answer that outlives the
// calls.
uint8_t Answering(void* context) {
  Answer* a = static_cast<Answer*>(context);
  ++a->calls;
  return a->value;
}

// kDosDefault leaves vector 24h alone, so DOS's own routine answers and the Answer object is never
// called.
enum class Handler { kDosDefault, kIgnore, kFail, kRetry };
enum class Call { kOpen, kCreate, kRead, kSeek, kClose };

struct CriticalCase {
  const char* name;
  Handler handler;
  Call call;
  bool failed;
  uint16_t value;  // error, or the read count / seek position
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of CriticalCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const CriticalCase& c, std::ostream* os) { *os << c.name; }

// Dos is already a testing::Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class CriticalError : public Dos, public testing::WithParamInterface<CriticalCase> {};

TEST_P(CriticalError, TheInt24AnswerDecidesTheNextFileCall) {
  const CriticalCase& c = GetParam();
  MakeFile("book.exe", "0123456789");
  SimulatedPc pc(config_);
  Answer answer{c.handler == Handler::kIgnore ? uint8_t{0}
                : c.handler == Handler::kFail ? uint8_t{3}
                                              : uint8_t{1}};
  if (c.handler != Handler::kDosDefault) {
    const FarAddress entry = pc.CriticalErrorEntry(Answering, &answer);
    EXPECT_EQ(entry.segment, 0xF000);
    pc.DosSetVector(0x24, entry);
  }
  const uint16_t h = pc.DosOpen("C:book.exe", 2).value;
  ASSERT_FALSE(pc.DosSeek(h, 0, 4).failed);
  // Injected after the open and the seek, so that the set-up calls don't use up the error. The
  // file is now at 4, which the later checks rely on.
  pc.InjectCriticalError();
  char buffer[4] = {};
  bool failed = false;
  uint32_t value = 0;
  switch (c.call) {
    case Call::kOpen: {
      // The first handle is still open, so a retried open succeeds with 6.
      const DosResult r = pc.DosOpen("C:book.exe", 0);
      failed = r.failed;
      value = r.value;
      break;
    }
    case Call::kCreate: {
      const DosResult r = pc.DosCreate("C:fresh.exe", 0);
      failed = r.failed;
      value = r.value;
      // A create that fails must not leave an empty file behind.
      EXPECT_EQ(fs::exists(Host("fresh.exe")), !r.failed);
      break;
    }
    case Call::kRead: {
      const DosResult r = pc.DosRead(h, buffer, 4);
      failed = r.failed;
      value = r.value;
      break;
    }
    case Call::kSeek: {
      const DosSeekResult r = pc.DosSeek(h, 2, 0);
      failed = r.failed;
      value = r.failed ? r.error : r.position;
      break;
    }
    case Call::kClose: {
      const DosResult r = pc.DosClose(h);
      failed = r.failed;
      value = r.value;
      break;
    }
  }
  EXPECT_EQ(failed, c.failed);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(answer.calls, c.handler == Handler::kDosDefault ? 0 : 1);
  // One call only: the next one works, from where the file was left.
  const DosResult next = pc.DosRead(h, buffer, 2);
  // Only a retried close really closes. An ignored one reports success, yet the handle stays
  // usable.
  const bool handle_open = !(c.call == Call::kClose && c.handler == Handler::kRetry);
  EXPECT_EQ(next.failed, !handle_open);
  if (handle_open) {
    // The position shows whether the call took effect: a retried read consumed 4 to 7, so "89" is
    // next, and a retried seek to the end leaves nothing to read. Otherwise the file is still at 4
    // and gives "45".
    const bool moved = c.call == Call::kRead && c.handler == Handler::kRetry;
    const bool at_end = c.call == Call::kSeek && c.handler == Handler::kRetry;
    EXPECT_EQ(next.value, at_end ? 0 : 2);
    if (!at_end) {
      EXPECT_EQ(std::string(buffer, 2), moved ? "89" : "45");
    }
  }
}

// Ignore depends on the call: open and create have no handle to give and still fail with 83, while
// read reports 0 bytes, seek the unchanged position 4, and close success. The default routine
// gives the same results as Fail.
INSTANTIATE_TEST_SUITE_P(
    Answers, CriticalError,
    testing::Values(CriticalCase{"IgnoreOpen", Handler::kIgnore, Call::kOpen, true, 83},
                    CriticalCase{"IgnoreCreate", Handler::kIgnore, Call::kCreate, true, 83},
                    CriticalCase{"IgnoreRead", Handler::kIgnore, Call::kRead, false, 0},
                    CriticalCase{"IgnoreSeek", Handler::kIgnore, Call::kSeek, false, 4},
                    CriticalCase{"IgnoreClose", Handler::kIgnore, Call::kClose, false, 0},
                    CriticalCase{"FailOpen", Handler::kFail, Call::kOpen, true, 83},
                    CriticalCase{"FailCreate", Handler::kFail, Call::kCreate, true, 83},
                    CriticalCase{"FailRead", Handler::kFail, Call::kRead, true, 83},
                    CriticalCase{"FailSeek", Handler::kFail, Call::kSeek, true, 83},
                    CriticalCase{"FailClose", Handler::kFail, Call::kClose, true, 83},
                    CriticalCase{"RetryRead", Handler::kRetry, Call::kRead, false, 4},
                    CriticalCase{"RetryOpen", Handler::kRetry, Call::kOpen, false, 6},
                    CriticalCase{"RetryClose", Handler::kRetry, Call::kClose, false, 0},
                    CriticalCase{"RetrySeek", Handler::kRetry, Call::kSeek, false, 10},
                    CriticalCase{"DefaultOpen", Handler::kDosDefault, Call::kOpen, true, 83},
                    CriticalCase{"DefaultRead", Handler::kDosDefault, Call::kRead, true, 83},
                    CriticalCase{"DefaultSeek", Handler::kDosDefault, Call::kSeek, true, 83},
                    CriticalCase{"DefaultClose", Handler::kDosDefault, Call::kClose, true, 83}),
    [](const testing::TestParamInfo<CriticalCase>& info) { return std::string(info.param.name); });

TEST_F(Dos, CriticalErrorEntriesAreDistinctPerRoutineAndContext) {
  SimulatedPc pc(config_);
  Answer a{0}, b{3};
  const FarAddress ea = pc.CriticalErrorEntry(Answering, &a);
  const FarAddress eb = pc.CriticalErrorEntry(Answering, &b);
  const FarAddress dos_default = pc.DosGetVector(0x24);
  EXPECT_NE(ea.offset, eb.offset);
  EXPECT_FALSE(ea.segment == dos_default.segment && ea.offset == dos_default.offset);
  // Asking again with the same routine and context must give the same entry, not use up a new one.
  const FarAddress again = pc.CriticalErrorEntry(Answering, &a);
  EXPECT_EQ(again.segment, ea.segment);
  EXPECT_EQ(again.offset, ea.offset);
  // The vector decides which routine answers.
  MakeFile("f", "x");
  pc.DosSetVector(0x24, eb);
  pc.InjectCriticalError();
  EXPECT_EQ(pc.DosOpen("C:f", 0).value, 83);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(b.calls, 1);
  // Writes to standard output do not take the pending error.
  pc.InjectCriticalError();
  pc.DosWrite(1, "x", 1);
  // The file exists and would open normally, so this failure shows that the injected error was
  // still waiting after the write.
  EXPECT_TRUE(pc.DosOpen("C:f", 0).failed);
}

}  // namespace
}  // namespace leafwell

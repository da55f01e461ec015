// The command tail and own path from the program segment prefix, lines on
// standard output, the program end, and the string helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/simulated/simulated_pc.h"
#include "runtime/runtime.h"

namespace leafwell {
namespace {

std::string Tail(const std::string& typed) {
  MachineConfig config;
  config.command_tail = typed;
  SimulatedPc pc(config);
  Runtime runtime(pc);
  char buffer[128];
  const uint16_t length = runtime.CommandTail(buffer);
  EXPECT_EQ(buffer[length], '\0');
  return std::string(buffer, length);
}

TEST(CommandTailTest, LeadingBlanksAndTabsAreSkipped) {
  const struct {
    std::string typed, tail;
  } cases[] = {
      {"", ""}, {" /B", "/B"}, {" \t \t/b x ", "/b x "}, {" \t  \t", ""}, {"X/B", "X/B"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tail(c.typed), c.tail) << '"' << c.typed << '"';
}

TEST(CommandTailTest, AnOversizedLengthByteStaysInsideTheBuffer) {
  SimulatedPc pc;
  Runtime runtime(pc);
  const size_t psp = size_t{pc.DosPspSegment()} * 16;
  pc.memory()[psp + 0x80] = 0xFF;
  std::memset(pc.memory() + psp + 0x81, 'A', 0x7F);
  char buffer[128];
  EXPECT_EQ(runtime.CommandTail(buffer), 127);
  EXPECT_EQ(buffer[127], '\0');
}

struct OwnPathCase {
  uint8_t dos_major;
  std::string path;
  uint16_t length;  // what OwnPath gives
  bool refused;
};

class OwnPathTest : public ::testing::TestWithParam<OwnPathCase> {};

TEST_P(OwnPathTest, ReadsThePathBehindTheEnvironment) {
  const OwnPathCase& c = GetParam();
  MachineConfig config;
  config.dos_major = c.dos_major;
  config.dos_minor = 30;
  config.own_path = c.path;
  SimulatedPc pc(config);
  Runtime runtime(pc);
  char buffer[kPathCapacity];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(runtime.OwnPath(buffer), c.length);
  EXPECT_EQ(runtime.OwnPathRefused(), c.refused);
  EXPECT_EQ(std::string(buffer), c.length ? c.path : "");
}

INSTANTIATE_TEST_SUITE_P(
    DosVersions, OwnPathTest,
    ::testing::Values(OwnPathCase{2, "C:\\TOOLS\\HELP.EXE", 0, false},
                      OwnPathCase{3, "C:\\TOOLS\\HELP.EXE", 17, false},
                      OwnPathCase{6, "D:\\A.EXE", 8, false},
                      OwnPathCase{6, "C:\\" + std::string(kPathCapacity - 4, 'P'),
                                  kPathCapacity - 1, false},
                      OwnPathCase{6, "C:\\" + std::string(kPathCapacity - 3, 'P'), 0, true},
                      OwnPathCase{6, "C:\\" + std::string(1000, 'P'), 0, true}));

TEST(OwnPathEnvironmentTest, AnEnvironmentWithoutItsEndGivesNoPath) {
  SimulatedPc pc;
  Runtime runtime(pc);
  const uint16_t environment = pc.ReadWord(pc.DosPspSegment(), 0x2C);
  std::memset(pc.memory() + size_t{environment} * 16, 'A', 0x8000);
  char buffer[kPathCapacity];
  EXPECT_EQ(runtime.OwnPath(buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST(ProgramTest, PrintLineEndsWithCrLfAndEndProgramExits) {
  SimulatedPc pc;
  Runtime runtime(pc);
  runtime.PrintLine("one", 3);
  runtime.PrintLine("", 0);
  runtime.PrintLine("two\0x", 5);
  EXPECT_EQ(pc.captured_stdout(), std::string("one\r\n\r\ntwo\0x\r\n", 14));
  EXPECT_FALSE(pc.exited());
  runtime.EndProgram(0);
  EXPECT_TRUE(pc.exited());
  EXPECT_EQ(pc.exit_code(), 0);
}

TEST(StringsTest, UpperCaseChangesOnlyAtoZ) {
  char text[] = "az AZ `{@[ 09 \x82\xE1/b";
  UpperCase(text, sizeof text - 1);
  EXPECT_STREQ(text, "AZ AZ `{@[ 09 \x82\xE1/B");
}

TEST(StringsTest, FindTextGivesTheFirstOneBasedPosition) {
  const struct {
    std::string text, needle;
    uint16_t position;
  } cases[] = {
      {"/B", "/B", 1}, {"X/B", "/B", 2}, {"/BW", "/B", 1}, {"A/B/B", "/B", 2}, {"ABC/", "/B", 0},
      {"/", "/B", 0},  {"", "/B", 0},    {"ABC", "", 0},   {"ABCAB", "AB", 1}, {"XXAB", "AB", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindText(c.text.data(), static_cast<uint16_t>(c.text.size()), c.needle.data(),
                       static_cast<uint16_t>(c.needle.size())),
              c.position)
        << c.text << " / " << c.needle;
  }
}

}  // namespace
}  // namespace leafwell

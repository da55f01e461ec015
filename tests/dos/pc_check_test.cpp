// PCCHECK.COM in DOSBox: every service of the real-machine PC interfaces
// against DOSBox's BIOS, DOS and mouse driver, on each adapter class.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/dos/dosbox_run.h"

namespace leafwell::dos {
namespace {

class PcCheck : public testing::TestWithParam<const char*> {};

TEST_P(PcCheck, EveryServiceAnswersAsDocumented) {
  const std::filesystem::path build = DosBuildDirectory();
  if (build.empty()) GTEST_SKIP() << "no DOS build: build-dos/LEAFWELL.EXE is absent";
  DosboxRun run;
  run.AddFile("PCCHECK.COM", ReadBinaryFile(build / "PCCHECK.COM"));
  DosboxOptions options;
  options.machine = GetParam();
  const DosboxResult result = run.Run({"PCCHECK /X > OUT.TXT"}, options);
  ASSERT_FALSE(result.timed_out) << result.log;
  const std::vector<uint8_t> bytes = run.ReadFile("OUT.TXT");
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  int passed = 0;
  bool done = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("ok ")) ++passed;
    done = done || line == "done";
    EXPECT_FALSE(line.starts_with("FAIL")) << line;
  }
  EXPECT_TRUE(done) << "PCCHECK.COM did not finish";
  EXPECT_GE(passed, 30);
}

INSTANTIATE_TEST_SUITE_P(Dosbox, PcCheck,
                         testing::Values("svga_s3", "vgaonly", "ega", "cga", "hercules", "tandy",
                                         "pcjr"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace leafwell::dos

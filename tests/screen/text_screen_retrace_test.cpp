// Retrace-safe access: on a Colour Graphics Adapter every access to text
// memory is made right at the start of a retrace with interrupts off; on
// other adapters the status port is never read.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screen_rig.h"

namespace leafwell {
namespace {

struct AccessCase {
  const char* name;
  std::function<void(TextScreen&, std::vector<uint16_t>&)> operation;
  uint64_t accesses;
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

const uint8_t kText[] = {'r', 'e', 't', 'r', 'a', 'c', 'e'};

const AccessCase kOperations[] = {
    {"PrintAtCursor", [](TextScreen& s, auto&) { s.PrintAtCursor(kText, 7, 0x17); }, 7},
    {"PrintAtCursorCharacters", [](TextScreen& s, auto&) { s.PrintAtCursor(kText, 7, 255); }, 7},
    {"FillRect", [](TextScreen& s, auto&) { s.FillRect(2, 2, 4, 5, 0x17, kVisiblePage); }, 12},
    {"RecolourRect", [](TextScreen& s, auto&) { s.RecolourRect(2, 2, 4, 5, 0x17); }, 12},
    {"DrawBox", [](TextScreen& s, auto&) { s.DrawBox(2, 2, 4, 5, 1, 0x17, kVisiblePage); }, 10},
    {"SaveRect", [](TextScreen& s, auto& b) { s.SaveRect(1, 1, 25, 80, b.data(), b.size()); },
     2000},
    {"RestoreRect", [](TextScreen& s, auto& b) { s.RestoreRect(1, 1, 25, 80, b.data(), b.size()); },
     2000},
};

class RetraceTest : public testing::TestWithParam<AccessCase> {};

TEST_P(RetraceTest, ColourGraphicsAdapterWaitsForEveryAccess) {
  ScreenRig rig(ConfigFor(3));
  IdentifyAdapter(rig.pc, rig.info);
  ASSERT_EQ(rig.info.snow_port, 0x3DA);
  std::vector<uint16_t> buffer(2000, 0x0741);
  rig.pc.stats().video_accesses_outside_retrace = 0;

  GetParam().operation(rig.screen, buffer);
  EXPECT_EQ(rig.pc.stats().video_accesses_outside_retrace, 0u);
  // Each access reads the port at least twice: out of a retrace, then into one.
  EXPECT_GE(rig.pc.stats().port_reads[0x3DA], 2 * GetParam().accesses);
}

TEST_P(RetraceTest, OtherAdaptersNeverReadTheStatusPort) {
  for (uint16_t code : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}) {
    SCOPED_TRACE(code);
    ScreenRig rig(ConfigFor(code));
    IdentifyAdapter(rig.pc, rig.info);
    const uint64_t mono_reads = rig.pc.stats().port_reads[0x3BA];
    std::vector<uint16_t> buffer(2000, 0x0741);

    GetParam().operation(rig.screen, buffer);
    EXPECT_EQ(rig.pc.stats().port_reads[0x3DA], 0u);
    EXPECT_EQ(rig.pc.stats().port_reads[0x3BA], mono_reads);
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, RetraceTest, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<AccessCase>& p) { return p.param.name; });

// The same operations without the waits would snow: the simulated CGA counts
// them, which shows the counter is able to catch a missing wait.
TEST(Retrace, AccessesWithoutWaitingAreCounted) {
  ScreenRig rig(ConfigFor(3));
  const uint16_t segment = rig.pc.video_segment();

  rig.pc.WriteWord(segment, 0, 0x0741);
  rig.pc.ReadWord(segment, 2);
  EXPECT_EQ(rig.pc.stats().video_accesses_outside_retrace, 2u);
}

}  // namespace
}  // namespace leafwell

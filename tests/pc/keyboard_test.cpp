// INT 16h over the host's FIFO, and the idle handler that lets a host wait
// once the core has polled an empty keyboard twice in a row.
#include <gtest/gtest.h>

#include "pc/simulated/simulated_pc.h"

namespace leafwell {
namespace {

TEST(Keyboard, KeysComeOutInTheOrderPushed) {
  SimulatedPc pc;
  const KeyStroke keys[] = {{'a', 0x1E}, {0, 0x48}, {0x0D, 0x1C}, {0x1B, 0x01}};
  for (const KeyStroke& k : keys) pc.PushKey(k.character, k.scan);
  EXPECT_EQ(pc.pending_keys(), 4u);
  for (const KeyStroke& k : keys) {
    ASSERT_TRUE(pc.KeyWaiting());
    ASSERT_TRUE(pc.KeyWaiting());  // asking does not take the key
    const KeyStroke got = pc.ReadKey();
    EXPECT_EQ(got.character, k.character);
    EXPECT_EQ(got.scan, k.scan);
  }
  EXPECT_EQ(pc.pending_keys(), 0u);
  EXPECT_FALSE(pc.KeyWaiting());
  EXPECT_EQ(pc.stats().keyboard_polls, 9u);
}

TEST(Keyboard, ReadingAnEmptyBufferGivesZeros) {
  SimulatedPc pc;
  const KeyStroke k = pc.ReadKey();
  EXPECT_EQ(k.character, 0);
  EXPECT_EQ(k.scan, 0);
}

// A script of what happens between polls: 'p' a KeyWaiting poll (with what
// it must answer), 'k' a key pushed, 'r' a key read, 'm' a mouse move,
// 'b' a mouse button change. idle_after[i] is the idle count after step i.
struct IdleCase {
  const char* name;
  const char* steps;
  const char* answers;  // per step: '1' key waiting, '0' none, '.' not a poll
  const char* idle_after;
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class Idle : public testing::TestWithParam<IdleCase> {};

TEST_P(Idle, HandlerRunsAfterTwoEmptyPollsWithNoInputBetween) {
  const IdleCase& c = GetParam();
  SimulatedPc pc;
  int idle = 0;
  pc.SetIdleHandler([&] {
    ++idle;
    EXPECT_EQ(pc.pending_keys(), 0u) << "called while a key waits";
  });
  const std::string steps = c.steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    switch (steps[i]) {
      case 'p':
        EXPECT_EQ(pc.KeyWaiting(), c.answers[i] == '1') << "step " << i;
        break;
      case 'k':
        pc.PushKey('x', 0x2D);
        break;
      case 'r':
        pc.ReadKey();
        break;
      case 'm':
        pc.MoveMouse(static_cast<uint16_t>(8 * i), 8);
        break;
      case 'b':
        pc.SetMouseButton(0, i % 2 == 0);
        break;
    }
    EXPECT_EQ(idle, c.idle_after[i] - '0') << c.name << " step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Idle,
    testing::Values(IdleCase{"OneEmptyPoll", "p", "0", "0"},
                    IdleCase{"TwoEmptyPolls", "pp", "00", "01"},
                    IdleCase{"CountStartsAgain", "pppp", "0000", "0112"},
                    IdleCase{"KeyBetweenPolls", "pkrpp", "0..00", "00001"},
                    IdleCase{"KeyWaitingNeverIdles", "kpppp", ".1111", "00000"},
                    IdleCase{"KeyReadThenEmpty", "kprpp", ".1.00", "00001"},
                    IdleCase{"MouseMoveBetween", "pmpp", "0.00", "0001"},
                    IdleCase{"ButtonBetween", "pbpbpp", "0.0.00", "000001"}),
    [](const testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

TEST(Idle, AKeyPushedByTheHandlerIsSeenByThatPoll) {
  SimulatedPc pc;
  int idle = 0;
  pc.SetIdleHandler([&] {
    if (++idle == 1) pc.PushKey(0x1B, 0x01);
  });
  EXPECT_FALSE(pc.KeyWaiting());
  EXPECT_TRUE(pc.KeyWaiting());
  EXPECT_EQ(pc.ReadKey().character, 0x1B);
  EXPECT_EQ(idle, 1);
}

}  // namespace
}  // namespace leafwell

#include "host/terminal/terminal_app.h"

#include <gtest/gtest.h>

namespace leafwell {
namespace {

TEST(LocaleIsUtf8Test, CharacterSetFromTheName) {
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", true},
      {"en_GB.UTF-8", true},
      {"de_DE.utf8", true},
      {"sr_RS.UTF-8@latin", true},
      {"UTF-8", true},
      {"C", false},
      {"POSIX", false},
      {"en_US", false},
      {"en_US.ISO-8859-1", false},
      {"ja_JP.eucJP", false},
      {"fr_FR@euro", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocaleIsUtf8(c.name), c.utf8) << (c.name != nullptr ? c.name : "(none)");
  }
}

TEST(TerminalCanAddressCursorTest, EveryTerminalButTheDumbOne) {
  const struct {
    const char* term;
    bool addressable;
  } cases[] = {
      {"xterm-256color", true}, {"linux", true}, {"screen", true}, {"vt100", true},
      {"dumb", false},          {"", false},     {nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalCanAddressCursor(c.term), c.addressable)
        << (c.term != nullptr ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace leafwell

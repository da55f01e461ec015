// Outside text in messages: what a terminal would act on is shown escaped,
// everything else, other scripts included, as it is.
#include "tools/leafbook/io/message_text.h"

#include <gtest/gtest.h>

#include "leafbook_script.h"

namespace leafwell {
namespace {

struct VisibleCase {
  const char* name;
  std::string text;
  std::string shown;
};

TEST(VisibleText, EscapesWhatATerminalWouldObey) {
  const VisibleCase cases[] = {
      {"plain", "a file.book", "a file.book"},
      {"other scripts", "Zwei S\xC3\xA4tze \xE2\x98\xBA", "Zwei S\xC3\xA4tze \xE2\x98\xBA"},
      {"title sequence", "\x1B]0;PWNED\x07", "\\x1B]0;PWNED\\x07"},
      {"clear screen", "\x1B[2J", "\\x1B[2J"},
      {"line breaks", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {"NUL and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
      {"C1 control",
       "\xC2\x9B"
       "2J",
       "\\u{009B}2J"},
      {"bidirectional override",
       "abc\xE2\x80\xAE"
       "def",
       "abc\\u{202E}def"},
      {"isolates and marks", "\xE2\x81\xA6\xE2\x80\x8F\xD8\x9C", "\\u{2066}\\u{200F}\\u{061C}"},
      {"line separator",
       "a\xE2\x80\xA8"
       "b",
       "a\\u{2028}b"},
      {"a lone C1 byte",
       "\x9B"
       "2J",
       "\\x9B2J"},
      {"cut sequence at the end", "ok\xE2\x80", "ok\\xE2\\x80"},
      {"overlong form", "\xC0\x9B", "\\xC0\\x9B"},
  };
  for (const VisibleCase& c : cases) {
    EXPECT_EQ(VisibleText(c.text), c.shown) << c.name;
  }
  EXPECT_EQ(Quoted("x\x1B"), "\"x\\x1B\"");
  EXPECT_EQ(Quoted("\""), "\"\\\"\"");  // "\"" rather than """
  EXPECT_EQ(Quoted("say \"hi\""), "\"say \\\"hi\\\"\"");
}

// Whether text holds anything a terminal would act on: ESC, BEL, CSI as one
// byte or as U+009B, the right-to-left override.
bool ObeyedByATerminal(const std::string& text) {
  for (const char* hidden : {"\x1B", "\x07", "\x9B", "\xE2\x80\xAE"}) {
    if (text.find(hidden) != std::string::npos) return true;
  }
  return false;
}

class Messages : public RunsLeafbook {};

// The probe's messages, each from a real run: a Markdown link target, the
// transliteration's warnings, a source's frame and include, a file's name.
TEST_F(Messages, ShowTheInputsControlsEscaped) {
  ScratchFolder folder;
  folder.Write("esc.md", "# A\n[x](<#\x1B]0;PWNED\x07\x1B[2J>)\n\xC2\x9B and \xE2\x80\xAE here\n");
  folder.Write("esc.book", "= One\n@frame \x1B[31m\ntext\n@include \"\x1B]0;T\x07.book\"\n");
  folder.Write("viewer", StandInViewer(800));
  struct Run {
    const char* command;
    const char* shown;  // a part of what standard error says
  } runs[] = {
      {"$LB import esc.md -o out.book", "#\\x1B]0;PWNED\\x07\\x1B[2J"},
      {"$LB import esc.md -o out.book", "U+009B not in code page 437"},
      {"$LB import esc.md -o out.book", "U+202E not in code page 437"},
      {"$LB build esc.book -o out --viewer viewer", "unknown frame \"\\x1B[31m\""},
      {"$LB build esc.book -o out --viewer viewer", "cannot read \"\\x1B]0;T\\x07.book\""},
      {"$LB check \"$(printf 'a\\033[2Jb')\"", "a\\x1B[2Jb"},
      {"$LB \"$(printf 'x\\033[2J')\"", "unknown command \"x\\x1B[2J\""},
  };
  for (const Run& run : runs) {
    const ScriptRun ran = RunScript(folder, std::string(run.command) + "\n");
    EXPECT_FALSE(ObeyedByATerminal(ran.err)) << run.command << ":\n" << ran.err;
    EXPECT_NE(ran.err.find(run.shown), std::string::npos) << run.command << ":\n" << ran.err;
  }
}

}  // namespace
}  // namespace leafwell

// A Markdown file's name is outside input: whatever it holds, it stays in
// the imported source's first comment and cannot become a line of its own.
#include <gtest/gtest.h>

#include <sstream>

#include "leafbook_script.h"

namespace leafwell {
namespace {

class MarkdownFileNames : public RunsLeafbook {};

TEST_F(MarkdownFileNames, StayInTheCommentThatNamesThem) {
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"the probe's directives", "a\n= Leak\n@include secret.txt\n#.md"},
      {"a line end of two bytes", "b\r\n@include secret.txt\r\n.md"},
      {"bytes that are not UTF-8", "caf\xE9\n@include secret.txt.md"},
      {"a terminal's controls", "d\x1B]0;T\x07\x1B[2J.md"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.Write("secret.txt", "= Leak\nSECRET\n");
    folder.Write(c.name, "# Title\n\ntext\n");
    folder.Write("viewer", StandInViewer(800));
    // The name reaches leafbook through a glob, as from a shell.
    const ScriptRun run = RunScript(folder,
                                    "set -e\nfor f in ./*.md; do $LB import \"$f\" -o s.book; "
                                    "$LB build s.book -o b --viewer viewer; "
                                    "$LB build \"$f\" -o direct --viewer viewer; done\n"
                                    "$LB dump b; cat s.book >&2\n");
    ASSERT_EQ(run.status, 0) << c.what << ":\n" << run.err;
    EXPECT_EQ(run.out.find("SECRET"), std::string::npos) << c.what << ":\n" << run.out;
    EXPECT_EQ(run.out.find("Leak"), std::string::npos) << c.what << ":\n" << run.out;
    EXPECT_EQ(ReadBytes(folder.File("b")), ReadBytes(folder.File("direct"))) << c.what;
    // Two comment lines, then the first page.
    std::istringstream source(ReadText(folder.File("s.book")));
    std::string line;
    for (int n = 0; n < 2 && std::getline(source, line); ++n) {
      EXPECT_EQ(line.rfind("# ", 0), 0u) << c.what << ": " << line;
    }
    while (std::getline(source, line) && line.empty()) continue;
    EXPECT_EQ(line, "= Title") << c.what;
  }
}

}  // namespace
}  // namespace leafwell

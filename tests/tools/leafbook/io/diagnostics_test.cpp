// Warnings are capped by kind and the rest counted, so that a document that
// repeats one fault a million times says so in a screenful; errors are all
// said.
#include "tools/leafbook/io/diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "leafbook_script.h"

namespace leafwell {
namespace {

size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(Diagnostics, KeepAFewWarningsOfEachKindAndCountTheRest) {
  Diagnostics diagnostics;
  for (int i = 0; i < 1000; ++i) {
    diagnostics.Warning({"a.md", i + 1, 1}, "anchor #a" + std::to_string(i), "missing anchors");
    diagnostics.Warning({"a.md", i + 1, 2}, "the same words");  // its own kind
    diagnostics.Error({"a.md", i + 1, 3}, "error " + std::to_string(i));
  }
  diagnostics.Warning({"a.md", 1, 4}, "a kind met once", "another kind");
  EXPECT_EQ(diagnostics.warnings(), 2001u);
  EXPECT_EQ(diagnostics.errors(), 1000u);
  std::ostringstream out;
  diagnostics.Print(out);
  const std::string text = out.str();
  EXPECT_EQ(Lines(text), 1000u + 2 * kWarningsPerKind + 1 + 2) << text.substr(0, 2000);
  EXPECT_NE(text.find("a.md:1:1: warning: anchor #a0\n"), std::string::npos);
  EXPECT_NE(text.find("a.md:1:4: warning: a kind met once\n"), std::string::npos);
  EXPECT_NE(text.find("a.md:1000:3: error: error 999\n"), std::string::npos);
  EXPECT_NE(text.find("... and 980 more warning(s) of this kind: missing anchors\n"),
            std::string::npos);
  EXPECT_NE(text.find("... and 980 more warning(s) of this kind: the same words\n"),
            std::string::npos);
  EXPECT_EQ(text.find("more message(s) not shown"), std::string::npos);
}

class RepeatedWarnings : public RunsLeafbook {};

// The probe's document: a thousand links to missing anchors, repeated.
TEST_F(RepeatedWarnings, AreSaidInAScreenful) {
  ScratchFolder folder;
  std::string document = "# A\n\n";
  for (int repeat = 0; repeat < 10; ++repeat) {
    for (int i = 0; i < 1000; ++i) document += "[x](#nowhere" + std::to_string(i) + ") ";
    document += "\n\n";
  }
  folder.Write("bad.md", document);
  const ScriptRun run = RunScript(folder, "$LB import bad.md -o bad.book\n");
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
  EXPECT_EQ(Lines(run.err), kWarningsPerKind + 1) << run.err.substr(0, 2000);
  EXPECT_NE(run.err.find("... and 9980 more warning(s) of this kind: links to an anchor no "
                         "heading has\n"),
            std::string::npos)
      << run.err.substr(0, 2000);
}

}  // namespace
}  // namespace leafwell

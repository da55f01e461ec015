// A Markdown document is read only as far as a book can hold it: files
// together past 64 MiB are not read, text past what 3277 pages show ends
// the reading, so do sections certain to take more pages than that, and
// the layout stops once the pages pass the limit. (How
// time and memory grow is bench/growth/run's.)
#include <gtest/gtest.h>
#include <unistd.h>

#include "leafbook_script.h"

namespace leafwell {
namespace {

class DocumentBounds : public RunsLeafbook {};

TEST_F(DocumentBounds, StopAsSoonAsTheFormatsLimitsArePassed) {
  ScratchFolder folder;
  // Blanks, as the file system gives a file made long.
  ASSERT_EQ(truncate(folder.Write("forty.md", "").c_str(), off_t{40} << 20), 0);
  ASSERT_EQ(truncate(folder.Write("thirty.md", "").c_str(), off_t{30} << 20), 0);
  folder.Write("word.md", std::string(16 << 20, 'x'));
  std::string sections = "# Many\n\n";
  for (int i = 0; i < 4000; ++i) sections += "## S" + std::to_string(i) + "\n\nx\n\n";
  folder.Write("sections.md", sections);
  // Past the limit long before its end, where a code line too wide stands:
  // refused before that is read. One section past it is refused once it is
  // laid out, as a book of too many pages.
  folder.Write("late.md", sections + "```\n" + std::string(200, 'y') + "\n```\n");
  // Past the page limit early on, but with more text to come than the
  // reader reads: refused by the reader's own bound, as it always was.
  folder.Write("both.md", sections + std::string(12 << 20, 'x'));
  std::string one;
  for (int i = 0; i < 40000; ++i) one += "x\n\n";
  folder.Write("one.md", one);
  folder.Write("fits.md", "# Fits\n\n" + std::string(1 << 20, 'x') + "\n");
  const struct {
    const char* files;
    const char* error;  // empty: the import succeeds
    const char* not_said;
  } cases[] = {
      {"forty.md thirty.md", "thirty.md: error: the Markdown files pass 64 MiB with \"thirty.md\"",
       "thirty.md: error: the document"},
      {"word.md", "error: the document's text passes 11154908 characters, more than 3277 pages",
       "the book would have"},
      {"sections.md", "sections.md: error: the book would have more than 3277 pages; a book has 1",
       "the document's text"},
      {"late.md", "late.md: error: the book would have more than 3277 pages; a book has 1",
       "wider than the window"},
      {"one.md", "one.md: error: the book has ", "laid out no further"},
      {"both.md", "error: the document's text passes 11154908 characters", "the book would have"},
      {"fits.md", "", "error"},
  };
  for (const auto& c : cases) {
    const ScriptRun run =
        RunScript(folder, std::string("$LB import ") + c.files + " -o out.book\n");
    EXPECT_EQ(run.status, *c.error ? 1 : 0) << c.files << ": " << run.err;
    if (*c.error) {
      EXPECT_NE(run.err.find(c.error), std::string::npos) << c.files << ": " << run.err;
    }
    EXPECT_EQ(run.err.find(c.not_said), std::string::npos) << c.files << ": " << run.err;
  }
}

}  // namespace
}  // namespace leafwell

// A damaged book is not amplified into output: unpack and the HTML export
// refuse a book that fails its check, with its first errors, unless
// --damaged forces them; check says how many messages it does not show.
// (The web page carries the book's own bytes as they lie, for the viewer
// to take or reject as it would on the PC.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "book/records.h"
#include "leafbook_script.h"

namespace leafwell {
namespace {

class DamagedBook : public RunsLeafbook {};

// The folder's small book with its page count changed, as "damaged".
void DeclarePages(const ScratchFolder& folder, int16_t pages) {
  WriteSmallBook(folder);
  std::vector<uint8_t> file = ReadBytes(folder.File("book"));
  const uint32_t header = ReadU32(&file[file.size() - kTrailerSize + 2]);
  file[header + 50] = static_cast<uint8_t>(pages & 0xFF);
  file[header + 51] = static_cast<uint8_t>(pages >> 8);
  folder.Write("damaged", file);
}

size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST_F(DamagedBook, IsNotWrittenOutUnlessForced) {
  // A few hundred bytes that declare as many pages as a 40 MB source; then,
  // forced, a book of 40 pages of which one is there.
  ScratchFolder folder;
  DeclarePages(folder, 26652);
  ScratchFolder forcing;
  DeclarePages(forcing, 40);
  struct Command {
    const char* run;
    const char* output;
  } commands[] = {
      {"$LB unpack damaged -o out.book", "out.book"},
      {"$LB export html damaged -o site", "site"},
      {"$LB export html damaged -o one.html", "one.html"},
  };
  for (const Command& command : commands) {
    const ScriptRun refused = RunScript(folder, std::string(command.run) + "\n");
    EXPECT_EQ(refused.status, 1) << command.run;
    EXPECT_FALSE(std::filesystem::exists(folder.File(command.output))) << command.run;
    // The damaged count first: it is what makes the rest fall past the end.
    EXPECT_EQ(
        refused.err.rfind("damaged: error: the book has 26652 pages; a book has 1 to 3277\n", 0),
        0u)
        << refused.err;
    EXPECT_NE(refused.err.find("fails its check with "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("give --damaged to "), std::string::npos) << refused.err;
    EXPECT_LE(Lines(refused.err), 6u) << refused.err;  // five errors and the reason

    const ScriptRun forced = RunScript(forcing, std::string(command.run) + " --damaged\n");
    EXPECT_EQ(forced.status, 0) << command.run << ":\n" << forced.err;
    EXPECT_TRUE(std::filesystem::exists(forcing.File(command.output))) << command.run;
    EXPECT_NE(forced.err.find("damaged: warning: the book fails its check with "),
              std::string::npos)
        << forced.err;
  }
  // A sound book goes out without a word.
  const ScriptRun sound = RunScript(folder, "$LB unpack book -o sound.book\n");
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_EQ(sound.err, "");
}

TEST_F(DamagedBook, CheckShowsAThousandMessagesAndCountsTheRest) {
  ScratchFolder folder;
  DeclarePages(folder, 26652);
  const ScriptRun checked = RunScript(folder, "$LB check damaged\n");
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(Lines(checked.err), 1001u);
  EXPECT_NE(checked.err.find("more message(s) not shown"), std::string::npos);
}

}  // namespace
}  // namespace leafwell

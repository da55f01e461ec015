// LEAFWELL.EXE and the programs leafbook makes from it, under wine in tmux:
// the first screen and the screens after keys, characters and colours,
// equal what `leafbook render` draws with the same core, Esc leaves with
// exit code 0 and the user's screen back, a rejected book prints its lines,
// and standard output redirected to a file gets the title and notice lines.
// The tests share one wine prefix and run one at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "wine_console.h"

namespace leafwell::windows_test {
namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "Leafwell EXE Viewer,  Version 1.05  (/B = Mono)";
constexpr char kNotice[] = "Esc leaves, Enter follows a link, PgUp goes back.";
constexpr char kRejected[] = "Unable to install - File has been modified.";

std::string Leafbook(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {LEAFWELL_LEAFBOOK};
  command.insert(command.end(), arguments.begin(), arguments.end());
  int status = 0;
  const std::string output = RunCommand(command, status);
  if (status != 0) ADD_FAILURE() << "leafbook failed: " << output;
  return output;
}

// What the viewer shows for the program after the keys, drawn by leafbook:
// its text, or (format "cells") its characters, a blank line and its
// attributes.
std::string Rendered(const fs::path& program, const std::string& keys = "",
                     const std::string& format = "text") {
  std::vector<std::string> arguments = {"render", program.string(), "--format", format};
  if (!keys.empty()) arguments.insert(arguments.end(), {"--keys", keys});
  return Leafbook(arguments);
}

// The attributes part of `leafbook render --format cells`, with the mouse
// driver's text pointer, which the render leaves out and the console shows:
// at the centre of the screen (column 40, row 12 from 0), where the driver
// puts it at its reset, as (attribute AND 77h) XOR 77h.
std::string RenderedAttributes(const fs::path& program, const std::string& keys = "") {
  const std::string cells = Rendered(program, keys, "cells");
  const size_t blank = cells.find("\n\n");
  if (blank == std::string::npos) return std::string();
  std::string attributes = cells.substr(blank + 2);
  constexpr size_t kRowHex = 80 * 2 + 1, kAt = 12 * kRowHex + 40 * 2;
  if (attributes.size() < kAt + 2) return attributes;
  const int under = std::stoi(attributes.substr(kAt, 2), nullptr, 16);
  static constexpr char kHex[] = "0123456789ABCDEF";
  const int pointer = (under & 0x77) ^ 0x77;
  attributes[kAt] = kHex[pointer >> 4];
  attributes[kAt + 1] = kHex[pointer & 15];
  return attributes;
}

// The pane's lines that are not blank, in order.
std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::stringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WindowsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto reason = Unavailable()) GTEST_SKIP() << *reason;
    viewer_ = WindowsBuild() / "LEAFWELL.EXE";
    handbook_ = dir_.File("HANDBOOK.EXE");
    Leafbook({"build", std::string(LEAFWELL_SOURCE_DIR) + "/handbook/handbook.book", "--viewer",
              viewer_.string(), "-o", handbook_.string()});
  }

  ScratchFolder dir_;
  fs::path viewer_, handbook_;
};

TEST_F(WindowsProgram, ShowsTheBookFollowsKeysAndLeavesWithTheScreenBack) {
  WineConsole console(handbook_, "", dir_.path());
  const std::string first = Rendered(handbook_);
  ASSERT_EQ(console.WaitForScreen(first), first);
  // The colours too: each cell's attribute byte reached the console.
  const std::string colours = RenderedAttributes(handbook_);
  EXPECT_EQ(console.WaitForAttributes(colours), colours);
  struct Step {
    std::vector<std::string> keys;
    std::string played;  // every key so far, as leafbook render names them
  } const steps[] = {
      {{"Tab"}, "Tab"},
      {{"Enter"}, "Tab Enter"},
      {{"PPage"}, "Tab Enter PgUp"},
      {{"Down", "Down", "Enter"}, "Tab Enter PgUp Down Down Enter"},
      // Ctrl+C is a key the viewer ignores, not an interruption.
      {{"C-c"}, "Tab Enter PgUp Down Down Enter"},
  };
  for (const Step& step : steps) {
    console.SendKeys(step.keys);
    const std::string expected = Rendered(handbook_, step.played);
    EXPECT_EQ(console.WaitForScreen(expected, std::chrono::seconds(5)), expected) << step.played;
    const std::string colours = RenderedAttributes(handbook_, step.played);
    EXPECT_EQ(console.WaitForAttributes(colours), colours) << step.played;
  }
  console.SendKeys({"Escape"});
  EXPECT_EQ(console.WaitForExit(), 0);
  // The user's screen as it was, with the two lines printed at the start.
  EXPECT_EQ(Lines(console.Screen()), (std::vector<std::string>{kTitle, kNotice}));
}

// The pane's text leaves out the blanks at a row's end, which the search's
// prompt row holds.
std::string WithoutTrailingBlanks(const std::string& text) {
  std::string out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

TEST_F(WindowsProgram, FindsTextAndShowsTheIndex) {
  WineConsole console(handbook_, "", dir_.path());
  const std::string first = Rendered(handbook_);
  ASSERT_EQ(console.WaitForScreen(first), first);
  struct Step {
    std::vector<std::string> keys;
    std::string played;
  } const steps[] = {
      // A word on a late page only: the search's prompt, then the page.
      {{"/", "wrapped"}, "/ w r a p p e d"},
      {{"Enter"}, "/ w r a p p e d Enter"},
      {{"F3"}, "/ w r a p p e d Enter F3"},
      {{"F1"}, "/ w r a p p e d Enter F3 F1"},
      {{"Down", "Enter"}, "/ w r a p p e d Enter F3 F1 Down Enter"},
      {{"PPage", "PPage"}, "/ w r a p p e d Enter F3 F1 Down Enter PgUp PgUp"},
  };
  for (const Step& step : steps) {
    console.SendKeys(step.keys);
    const std::string expected = WithoutTrailingBlanks(Rendered(handbook_, step.played));
    EXPECT_EQ(console.WaitForScreen(expected, std::chrono::seconds(5)), expected) << step.played;
    const std::string colours = RenderedAttributes(handbook_, step.played);
    EXPECT_EQ(console.WaitForAttributes(colours), colours) << step.played;
  }
  console.SendKeys({"Escape"});
  EXPECT_EQ(console.WaitForExit(), 0);
}

// A book in code page 866: the console shows its Cyrillic letters beside the
// lines every page shares, as leafbook render draws them, before and after a
// link is followed.
TEST_F(WindowsProgram, ACyrillicBookShowsItsOwnLetters) {
  const fs::path source = dir_.File("cyrillic.book");
  std::ofstream(source) << "@book codepage 866\n@frame double\n"
                           "= \u0413\u043B\u0430\u0432\u0430\n"
                           "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 "
                           "\u2500 \u2591 \u2116\n"
                           "[\u0414\u0430\u043B\u0435\u0435](#2)\n"
                           "= \u0414\u0430\u043B\u0435\u0435\n"
                           "\u0401\u0436\u0438\u043A [\u041D\u0430\u0437\u0430\u0434](#1)\n";
  const fs::path program = dir_.File("CYRILLIC.EXE");
  Leafbook({"build", source.string(), "--viewer", viewer_.string(), "-o", program.string()});
  WineConsole console(program, "", dir_.path());
  const std::string first = Rendered(program);
  ASSERT_NE(first.find("\u0421\u044A\u0435\u0448\u044C"), std::string::npos) << first;
  EXPECT_EQ(console.WaitForScreen(first), first);
  console.SendKeys({"Enter"});
  const std::string next = Rendered(program, "Enter");
  EXPECT_EQ(console.WaitForScreen(next, std::chrono::seconds(5)), next);
  console.SendKeys({"Escape"});
  EXPECT_EQ(console.WaitForExit(), 0);
}

TEST_F(WindowsProgram, AttachMovesABookOntoTheWindowsViewer) {
  // The handbook from a program made for another viewer, moved behind
  // LEAFWELL.EXE: the same pages.
  const fs::path attached = dir_.File("ATTACHED.EXE");
  Leafbook({"attach", handbook_.string(), "--viewer", viewer_.string(), "-o", attached.string()});
  WineConsole console(attached, "", dir_.path());
  const std::string first = Rendered(handbook_);
  EXPECT_EQ(console.WaitForScreen(first), first);
  console.SendKeys({"Escape"});
  EXPECT_EQ(console.WaitForExit(), 0);
}

TEST_F(WindowsProgram, ARejectedBookPrintsItsLinesAndEndsWithZero) {
  // The viewer on its own carries no book.
  WineConsole console(viewer_, "", dir_.path());
  EXPECT_EQ(console.WaitForExit(std::chrono::seconds(20)), 0);
  EXPECT_EQ(Lines(console.Screen()), (std::vector<std::string>{kTitle, kNotice, kRejected}));
}

TEST_F(WindowsProgram, RedirectedStandardOutputGetsTheLinesAndTheConsoleThePages) {
  const fs::path out = dir_.File("out.txt");
  WineConsole console(handbook_, "/b", dir_.path(), out);
  // /B in the command tail: the monochrome colours, the same characters.
  const std::string first = Rendered(handbook_);
  EXPECT_EQ(console.WaitForScreen(first), first);
  console.SendKeys({"Escape"});
  EXPECT_EQ(console.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(out), std::string(kTitle) + "\r\n" + kNotice + "\r\n");
  EXPECT_TRUE(Lines(console.Screen()).empty());
}

}  // namespace
}  // namespace leafwell::windows_test

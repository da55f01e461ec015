// The viewer never writes its program file: after a run that visits every
// page, the file holds the same bytes with the same modification time, and
// nothing new lies beside it. The Linux host opens the file read-only; the
// simulated DOS also grants read and write access, which the viewer must not
// use either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/scripted/script.h"
#include "host/scripted/scripted_machine.h"
#include "host/scripted/stand_in_program.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

// Four pages, each continued on the next, and links between them.
BookSpec FourPages() {
  BookSpec book;
  book.signature = "never writes";
  for (uint16_t k = 1; k <= 4; ++k) {
    PageSpec page;
    page.title = "Page " + std::to_string(k);
    page.top = 3, page.left = 5, page.rows = 5, page.columns = 40;
    page.frame_style = -2;
    page.next_page = k < 4;
    page.lines = {" Page " + std::to_string(k) + " with \x01words\x01.", "", " Go to"};
    page.links = {{3, 8, static_cast<uint16_t>(k % 4 + 1), "the next one"}, {5, 2, 1, "Start"}};
    book.pages.push_back(page);
  }
  return book;
}

struct FileState {
  std::vector<char> bytes;
  timespec modified{};
  std::set<std::string> neighbours;  // the names in the file's directory

  bool operator==(const FileState& other) const {
    return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && neighbours == other.neighbours;
  }
};

FileState StateOf(const std::string& path) {
  FileState state;
  std::ifstream in(path, std::ios::binary);
  state.bytes.assign(std::istreambuf_iterator<char>(in), {});
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) state.modified = info.st_mtim;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    state.neighbours.insert(entry.path().filename().string());
  }
  return state;
}

// Sets the modification time into the past, so that a write of any moment
// during the run shows, however coarse the file system's clock.
void Age(const std::string& path) {
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0) << path;
}

struct Case {
  const char* name;
  bool open_read_only;
  uint8_t dos_major;  // 2: no own path, the NameRecord's name in the current directory
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class NeverWrites : public ::testing::TestWithParam<Case> {};

TEST_P(NeverWrites, ProgramFileUnchangedAfterVisitingEveryPage) {
  const Case& c = GetParam();
  const BookSpec book = FourPages();
  const std::vector<uint8_t> program = MakeProgramFile(book);
  // Where DOS gives no path, the viewer opens C:HANDBOOK.EXE.
  TemporaryFile fallback(program, "HANDBOOK.EXE");
  MachineOptions options;
  options.startup.open_read_only = c.open_read_only;
  options.machine.dos_major = c.dos_major;
  options.machine.drive_directory = fallback.directory();
  ScriptedMachine machine(program, options);
  const std::string path = c.dos_major >= 3 ? machine.program_path() : fallback.path();
  Age(path);
  const FileState before = StateOf(path);

  // Every page by Page Down, a link followed by key and one by the mouse,
  // and back along the history.
  const Script script =
      Script::Parse("PgDn PgDn PgDn Enter PgUp PgUp Tab Enter click:6,15 PgUp PgUp PgUp PgUp Esc");
  std::set<int> visited;
  std::vector<int> pages;  // the page on screen before each event
  size_t used = 0;
  machine.pc().SetIdleHandler([&] {
    visited.insert(machine.viewer().CurrentPage);
    pages.push_back(machine.viewer().CurrentPage);
    if (used == script.size()) throw std::runtime_error("the viewer did not leave on Esc");
    machine.Apply(script.events()[used++]);
  });
  machine.viewer().Run();

  ASSERT_TRUE(machine.pc().exited());
  EXPECT_EQ(visited, (std::set<int>{1, 2, 3, 4}));
  // The click on page 1's first link led to page 2.
  // The click (events 8 and 9: a move, then the click) on page 1's first
  // link led to page 2.
  ASSERT_GT(pages.size(), 10u);
  EXPECT_EQ(pages[9], 1);
  EXPECT_EQ(pages[10], 2);
  EXPECT_EQ(used, script.size());
  EXPECT_TRUE(StateOf(path) == before) << path << " changed";
}

INSTANTIATE_TEST_SUITE_P(Opens, NeverWrites,
                         ::testing::Values(Case{"LinuxHostReadOnly", true, 6},
                                           Case{"DosReadWrite", false, 6},
                                           Case{"Dos2FallbackNameReadWrite", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leafwell

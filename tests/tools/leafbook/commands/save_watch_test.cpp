// What view --watch waits on, with real files and inotify: a change after
// the build read a file is seen however soon it lands, and so are edits to
// the file a symbolic link leads to, a folder removed and made again, and a
// missing include that appears.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>

#include "leafbook_test_support.h"
#include "tools/leafbook/commands/book_watch.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_parser.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

// Whether the watch wakes (its descriptor readable) within a few seconds.
bool Wakes(const SaveWatch& saves) {
  pollfd wake{saves.fd(), POLLIN, 0};
  return poll(&wake, 1, 5000) == 1;
}

void Append(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::app) << text;
}

// A build of the source at path, as view --watch makes it; during runs
// (once) as soon as the build has read its files.
WatchBuild SourceBuildOf(const std::string& path, std::function<void()> during = {}) {
  return [=](std::vector<uint8_t>& program, Diagnostics& diagnostics,
             std::vector<InputFiles::Asked>& files) mutable {
    InputFiles inputs;
    const std::vector<SourceLine> lines = ReadSourceLines(path, diagnostics, &inputs);
    if (during) std::exchange(during, {})();
    files = inputs.asked();
    return BuildProgramFromSource(ParseSource(lines, path, diagnostics), path, StandInViewer(600),
                                  "viewer", program, diagnostics);
  };
}

// A save in two writes, the second landing while the build after the first
// runs: the build fails on the first half, and the second half must build.
TEST(SaveWatch, SeesAWriteThatLandsDuringTheBuild) {
  ScratchFolder folder;
  const std::string source = folder.Write("s.book", "= One\n[half](Tw");
  WatchedBook book(SourceBuildOf(source, [&] { Append(source, "o)\n= Two\ntext\n"); }));
  Diagnostics first;
  std::string error;
  EXPECT_FALSE(book.Rebuild(first, error));
  SaveWatch saves;
  saves.Watch(book.files());
  ASSERT_TRUE(saves.Changed());
  Diagnostics again;
  EXPECT_TRUE(book.Rebuild(again, error)) << error;
  saves.Watch(book.files());
  EXPECT_FALSE(saves.Changed());
}

TEST(SaveWatch, FollowsALinkToAnotherFolder) {
  ScratchFolder folder;
  fs::create_directories(folder.File("elsewhere"));
  const std::string target = folder.Write("elsewhere/s.book", "= One\ntext\n");
  fs::create_directories(folder.File("here"));
  const std::string link = folder.File("here/s.book");
  fs::create_symlink(target, link);
  WatchedBook book(SourceBuildOf(link));
  Diagnostics diagnostics;
  std::string error;
  ASSERT_TRUE(book.Rebuild(diagnostics, error)) << error;
  SaveWatch saves;
  saves.Watch(book.files());
  EXPECT_FALSE(saves.Changed());
  Append(target, "more\n");
  ASSERT_TRUE(Wakes(saves));
  EXPECT_TRUE(saves.Changed());
}

TEST(SaveWatch, SeesAFolderRemovedAndMadeAgain) {
  ScratchFolder folder;
  fs::create_directories(folder.File("book"));
  const std::string source = folder.Write("book/s.book", "= One\ntext\n");
  WatchedBook book(SourceBuildOf(source));
  Diagnostics diagnostics;
  std::string error;
  ASSERT_TRUE(book.Rebuild(diagnostics, error)) << error;
  SaveWatch saves;
  saves.Watch(book.files());
  fs::remove_all(folder.File("book"));
  ASSERT_TRUE(Wakes(saves));
  EXPECT_TRUE(saves.Changed());
  EXPECT_FALSE(saves.Changed());
  fs::create_directories(folder.File("book"));
  ASSERT_TRUE(Wakes(saves));
  saves.Changed();  // the folder alone: the file is still missing
  folder.Write("book/s.book", "= One\nagain\n");
  ASSERT_TRUE(Wakes(saves));
  EXPECT_TRUE(saves.Changed());
}

TEST(SaveWatch, SeesAMissingIncludeAppear) {
  ScratchFolder folder;
  const std::string source = folder.Write("s.book", "= One\ntext\n@include later.book\n");
  WatchedBook book(SourceBuildOf(source));
  Diagnostics diagnostics;
  std::string error;
  EXPECT_FALSE(book.Rebuild(diagnostics, error));
  SaveWatch saves;
  saves.Watch(book.files());
  EXPECT_FALSE(saves.Changed());
  folder.Write("later.book", "more\n");
  ASSERT_TRUE(Wakes(saves));
  EXPECT_TRUE(saves.Changed());
}

}  // namespace
}  // namespace leafwell

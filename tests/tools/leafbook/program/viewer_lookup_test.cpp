// Which file --viewer names: the words terminal, dos, windows and web name
// the viewers installed with leafbook (or, for the leafbook in its build
// tree, the ones this source tree's builds make), never what lies in the
// current folder under those names; a missing named viewer is said with
// the script that builds it. The installed trees here are copies of the
// built leafbook in a scratch prefix.
#include <gtest/gtest.h>

#include <filesystem>

#include "leafbook_script.h"
#include "tools/leafbook/program/viewer_program.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr char kViewerPage[] =
    "<html><script type=\"application/json\" id=\"leafwell-first\">{}</script>"
    "<script type=\"application/json\" id=\"leafwell-book\">{}</script></html>";

// Whether file is a program made on viewer: the viewer's bytes, changed
// only inside its NameRecord, then a book.
bool IsOnViewer(const std::vector<uint8_t>& file, const std::vector<uint8_t>& viewer) {
  const size_t part = ProgramPartSize(file);
  return part < file.size() &&
         NameRecordAgainst(std::span<const uint8_t>(file.data(), part), viewer).has_value();
}

// A folder that holds an installed tree, usr/ (leafbook copied into bin/,
// a stand-in leafwell beside it, the named viewers in share/leafwell/ when
// asked for), and a working folder work/ whose entries bear the viewers'
// names: a file dos, folders windows/ and web/.
class InstalledLeafbook : public RunsLeafbook {
 protected:
  void SetUp() override {
    RunsLeafbook::SetUp();
    if (IsSkipped()) return;
    for (const char* dir : {"usr/bin", "work/windows", "work/web"}) {
      fs::create_directories(folder_.path() / dir);
    }
    fs::copy_file(kLeafbookUnderTest, folder_.File("usr/bin/leafbook"));
    folder_.Write("usr/bin/leafwell", StandInViewer(800));
    folder_.Write("work/dos", here_dos_);
    folder_.Write("work/s.book", "= One\ntext\n");
  }
  void InstallNamedViewers() {
    fs::create_directories(folder_.path() / "usr/share/leafwell/dos");
    fs::create_directories(folder_.path() / "usr/share/leafwell/windows");
    fs::create_directories(folder_.path() / "usr/share/leafwell/web");
    folder_.Write("usr/share/leafwell/dos/LEAFWELL.EXE", dos_);
    folder_.Write("usr/share/leafwell/windows/LEAFWELL.EXE", windows_);
    folder_.Write("usr/share/leafwell/web/leafwell-web.html", std::string(kViewerPage));
  }
  // Runs the installed leafbook in work/ with these arguments.
  ScriptRun Installed(const std::string& arguments) {
    return RunScript(folder_, "cd work && ../usr/bin/leafbook " + arguments);
  }

  ScratchFolder folder_;
  const std::vector<uint8_t> dos_ = StandInViewer(900, 0x11);
  const std::vector<uint8_t> windows_ = StandInViewer(1000, 0x22);
  const std::vector<uint8_t> here_dos_ = StandInViewer(700, 0x33);
};

TEST_F(InstalledLeafbook, NamesAreTheInstalledViewersAndPathsAreFilesHere) {
  InstallNamedViewers();
  const struct {
    const char* viewer;
    const std::vector<uint8_t>& expected;
  } cases[] = {
      {"dos", dos_},
      {"windows", windows_},
      {"./dos", here_dos_},
      {"../usr/share/leafwell/windows/LEAFWELL.EXE", windows_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewer);
    const ScriptRun run = Installed(std::string("build s.book -o out --viewer ") + c.viewer);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(IsOnViewer(ReadBytes(folder_.File("work/out")), c.expected));
  }
  // attach takes the names the same way.
  ASSERT_EQ(Installed("attach out --viewer dos -o moved").status, 0);
  EXPECT_TRUE(IsOnViewer(ReadBytes(folder_.File("work/moved")), dos_));
}

TEST_F(InstalledLeafbook, ExportsWebWithTheInstalledPageBesideAWebFolder) {
  InstallNamedViewers();
  ASSERT_EQ(Installed("build s.book -o book").status, 0);
  for (const char* extra : {"", " --viewer web"}) {
    SCOPED_TRACE(extra);
    const ScriptRun run = Installed(std::string("export web book -o page.html") + extra);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = ReadText(folder_.File("work/page.html"));
    EXPECT_EQ(page.rfind("<html>", 0), 0u);
    EXPECT_EQ(page.find("id=\"leafwell-book\">{}<"), std::string::npos) << "no book in the page";
  }
}

TEST_F(InstalledLeafbook, AMissingNamedViewerIsSaidWithTheScriptThatBuildsIt) {
  ASSERT_EQ(Installed("build s.book -o book").status, 0);
  const struct {
    const char* command;
    const char* said;
  } cases[] = {
      {"build s.book -o out --viewer dos",
       "no DOS viewer was installed with leafbook: build it with scripts/build-dos"},
      {"attach book --viewer windows -o out",
       "no Windows viewer was installed with leafbook: build it with scripts/build-windows"},
      {"export web book -o page.html",
       "no web viewer was installed with leafbook: build it with scripts/build-web"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ScriptRun run = Installed(c.command);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // It looked where the install keeps them, not in a build folder.
    EXPECT_NE(run.err.find("/usr/share/leafwell/"), std::string::npos) << run.err;
    for (const char* build : {"build-dos/", "build-windows/", "build-web/"}) {
      EXPECT_EQ(run.err.find(build), std::string::npos) << run.err;
    }
  }
}

// The leafbook in its build tree takes the named viewers from this source
// tree's builds: the one there when it is built, else the word that the
// script builds it. Entries of the current folder with those names count
// for nothing.
TEST_F(RunsLeafbook, InItsBuildTreeNamesAreThisTreesBuilds) {
  ScratchFolder folder;
  WriteSmallBook(folder);
  folder.Write("dos", StandInViewer(700, 0x33));
  fs::create_directories(folder.path() / "windows");
  fs::create_directories(folder.path() / "web");
  const struct {
    const char* command;
    const char* built;
    const char* what;
    const char* script;
  } cases[] = {
      {"build s.book -o out --viewer dos", LEAFWELL_DOS_VIEWER, "DOS viewer", "scripts/build-dos"},
      {"attach book --viewer windows -o out", LEAFWELL_WINDOWS_VIEWER, "Windows viewer",
       "scripts/build-windows"},
      {"export web book -o out", LEAFWELL_WEB_VIEWER, "web viewer", "scripts/build-web"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ScriptRun run = RunScript(folder, std::string("$LB ") + c.command);
    if (fs::exists(c.built)) {
      ASSERT_EQ(run.status, 0) << run.err;
      const std::vector<uint8_t> out = ReadBytes(folder.File("out"));
      if (std::string(c.built).ends_with(".html")) {
        EXPECT_EQ(ReadText(folder.File("out")).find("id=\"leafwell-book\">{}<"), std::string::npos);
      } else {
        EXPECT_TRUE(IsOnViewer(out, ReadBytes(c.built)));
      }
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(std::string("no ") + c.what +
                             " is built in this tree yet: " + c.script + " builds it"),
                std::string::npos)
          << run.err;
    }
  }
}

}  // namespace
}  // namespace leafwell

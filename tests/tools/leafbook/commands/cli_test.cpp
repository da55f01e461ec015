// The leafbook program as a user runs it: exit codes, outputs written only
// on success and with the execute bit, the NameRecord patched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "book/book_reader.h"
#include "leafbook_test_support.h"
#include "tools/leafbook/program/viewer_program.h"

namespace leafwell {
namespace {

// The programs under test, when this build makes them both.
#if defined(LEAFBOOK_PROGRAM) && defined(LEAFWELL_PROGRAM)
constexpr const char* kLeafbookProgram = LEAFBOOK_PROGRAM;
constexpr const char* kLeafwellProgram = LEAFWELL_PROGRAM;
#else
constexpr const char* kLeafbookProgram = nullptr;
constexpr const char* kLeafwellProgram = nullptr;
#endif

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kLeafbookProgram == nullptr || kLeafwellProgram == nullptr) {
      GTEST_SKIP() << "this build makes no leafbook and leafwell programs to run";
    }
  }
};

int Leafbook(const std::string& arguments, const ScratchFolder& folder) {
  const std::string command = std::string(kLeafbookProgram) + " " + arguments + " >" +
                              folder.File("out.txt") + " 2>" + folder.File("err.txt");
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds source onto a stand-in viewer in folder; the program's path, or
// empty when the build failed.
std::string BuiltBook(const ScratchFolder& folder, const std::string& source) {
  const std::string viewer = folder.Write("viewer", StandInViewer(800));
  const std::string book = folder.Write("b.book", source);
  const std::string out = folder.File("b");
  return Leafbook("build " + book + " -o " + out + " --viewer " + viewer, folder) == 0 ? out : "";
}

TEST_F(Cli, BuildsChecksAndUnpacksTheHandbookOnTheRealViewer) {
  ScratchFolder folder;
  const std::string out = folder.File("handbook");
  ASSERT_EQ(Leafbook(std::string("build ") + LEAFBOOK_HANDBOOK_SOURCE + " -o " + out +
                         " --viewer " + kLeafwellProgram,
                     folder),
            0)
      << ReadText(folder.File("err.txt"));
  struct stat info {};
  ASSERT_EQ(stat(out.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  EXPECT_EQ(Leafbook("check " + out, folder), 0) << ReadText(folder.File("err.txt"));

  // The NameRecord holds the book's name and mouse switch; the rest of the
  // program part is the viewer unchanged.
  const std::vector<uint8_t> viewer = ReadBytes(kLeafwellProgram);
  const std::vector<uint8_t> built = ReadBytes(out);
  const std::vector<size_t> records = FindNameRecord(viewer);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(std::equal(viewer.begin(), viewer.end(), built.begin()));

  const std::string source = folder.File("unpacked.book");
  ASSERT_EQ(Leafbook("unpack " + out + " -o " + source + " --viewer " + kLeafwellProgram, folder),
            0);
  ASSERT_EQ(
      Leafbook("build " + source + " -o " + folder.File("again") + " --viewer " + kLeafwellProgram,
               folder),
      0)
      << ReadText(folder.File("err.txt"));
  EXPECT_TRUE(ReadBytes(folder.File("again")) == built);
}

TEST_F(Cli, ExitCodes) {
  ScratchFolder folder;
  const std::string viewer = folder.Write("viewer", StandInViewer(800));
  const std::string good = folder.Write("good.book", "= One\ntext\n");
  const std::string bad = folder.Write("bad.book", "= One\n[x](Two)\n");
  EXPECT_EQ(Leafbook("", folder), 2);
  EXPECT_EQ(Leafbook("frobnicate", folder), 2);
  EXPECT_EQ(Leafbook("build " + good, folder), 2);  // no -o
  EXPECT_EQ(Leafbook("build " + good + " -o x --bogus", folder), 2);
  EXPECT_EQ(Leafbook("build --help", folder), 0);
  EXPECT_NE(ReadText(folder.File("out.txt")).find("Usage: leafbook build"), std::string::npos);

  const std::string out = folder.File("out.exe");
  EXPECT_EQ(Leafbook("build " + bad + " -o " + out + " --viewer " + viewer, folder), 1);
  EXPECT_NE(ReadText(folder.File("err.txt")).find(bad + ":2:5: error: no page is titled"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out));

  EXPECT_EQ(Leafbook("build " + good + " -o " + out + " --viewer " + viewer, folder), 0);
  EXPECT_EQ(Leafbook("check " + viewer, folder), 1);  // no book
  EXPECT_EQ(Leafbook("check " + out, folder), 0);
  EXPECT_EQ(Leafbook("dump " + out + " --json", folder), 0);
  EXPECT_NE(ReadText(folder.File("out.txt")).find("\"title\": \"One\""), std::string::npos);
  EXPECT_EQ(Leafbook("render " + out + " --format text", folder), 0);
  EXPECT_NE(ReadText(folder.File("out.txt")).find("text"), std::string::npos);
  EXPECT_EQ(Leafbook("render " + out + " --format jpeg", folder), 2);
}

TEST_F(Cli, ExportWebWritesThePageOrNothing) {
  ScratchFolder folder;
  const std::string page =
      folder.Write("viewer.html",
                   "<p><script type=\"application/json\" id=\"leafwell-first\">{}</script>"
                   "<script type=\"application/json\" id=\"leafwell-book\">{}</script>");
  const std::string no_slot = folder.Write("other.html", "<p>no book slot</p>");
  const std::string source = folder.Write("quiet.book", "@book mouse off\n= One\ntext\n");
  const std::string book = folder.File("quiet");
  ASSERT_EQ(Leafbook("build " + source + " -o " + book + " --viewer " + kLeafwellProgram, folder),
            0)
      << ReadText(folder.File("err.txt"));
  const std::string out = folder.File("quiet.html");
  const std::string web = "export web " + book + " --viewer " + page;

  EXPECT_EQ(Leafbook("export", folder), 2);
  EXPECT_EQ(Leafbook("export pdf " + book + " -o " + out, folder), 2);
  EXPECT_EQ(Leafbook(web, folder), 2);  // no -o
  EXPECT_EQ(Leafbook(web + " -o " + out + " --mouse maybe", folder), 2);
  EXPECT_EQ(Leafbook("export web " + page + " -o " + out + " --viewer " + page, folder), 1);
  EXPECT_NE(ReadText(folder.File("err.txt")).find("no book"), std::string::npos);
  EXPECT_EQ(Leafbook("export web " + book + " -o " + out + " --viewer " + no_slot, folder), 1);
  EXPECT_FALSE(std::filesystem::exists(out));

  // The book's mouse switch is read from its NameRecord, unless overridden.
  ASSERT_EQ(Leafbook(web + " -o " + out, folder), 0) << ReadText(folder.File("err.txt"));
  EXPECT_NE(ReadText(out).find("\"mouse\":0}</script>"), std::string::npos);
  ASSERT_EQ(Leafbook(web + " -o " + out + " --mouse on", folder), 0);
  EXPECT_NE(ReadText(out).find("\"mouse\":1}</script>"), std::string::npos);
}

TEST_F(Cli, ExportHtmlWritesAFolderOrOneFile) {
  ScratchFolder folder;
  const std::string source = folder.Write("two.book", "= One\n[Two](Two)\n= Two\ntext\n");
  const std::string book = folder.File("two");
  ASSERT_EQ(Leafbook("build " + source + " -o " + book + " --viewer " + kLeafwellProgram, folder),
            0)
      << ReadText(folder.File("err.txt"));
  const std::string html = "export html " + book;
  const std::string site = folder.File("site");

  EXPECT_EQ(Leafbook(html, folder), 2);  // no -o
  EXPECT_EQ(Leafbook(html + " -o " + site + " --lang 'en us'", folder), 2);
  EXPECT_EQ(Leafbook("export html " + source + " -o " + site, folder), 1);  // no book
  EXPECT_FALSE(std::filesystem::exists(site));
  const std::string in_the_way = folder.Write("file", "not a folder");
  EXPECT_EQ(Leafbook(html + " -o " + in_the_way, folder), 1);

  ASSERT_EQ(Leafbook(html + " -o " + site + " --lang de", folder), 0)
      << ReadText(folder.File("err.txt"));
  for (const char* name : {"index.html", "page-1.html", "page-2.html"}) {
    EXPECT_NE(ReadText(site + "/" + name).find("<html lang=\"de\">"), std::string::npos) << name;
  }
  EXPECT_NE(ReadText(site + "/page-1.html").find("href=\"page-2.html\""), std::string::npos);
  // A page that cannot be written stops the export with its reason.
  const std::string blocked = folder.File("blocked");
  std::filesystem::create_directories(blocked + "/page-2.html");
  EXPECT_EQ(Leafbook(html + " -o " + blocked, folder), 1);
  EXPECT_NE(ReadText(folder.File("err.txt")).find("page-2.html"), std::string::npos);
  const std::string one = folder.File("two.HTML");
  ASSERT_EQ(Leafbook(html + " -o " + one + " --mono", folder), 0);
  EXPECT_NE(ReadText(one).find("id=\"page-2\""), std::string::npos);
  EXPECT_NE(ReadText(one).find("href=\"#page-2\""), std::string::npos);
}

TEST_F(Cli, RenderFindsAPageByNumberOrTitle) {
  ScratchFolder folder;
  const std::string out = BuiltBook(folder, "= One\nfirst\n= Zwei Sätze\nsecond\n");
  ASSERT_FALSE(out.empty()) << ReadText(folder.File("err.txt"));
  ASSERT_EQ(Leafbook("render " + out + " --page 2 --format cells", folder), 0);
  const std::string by_number = ReadText(folder.File("out.txt"));
  EXPECT_NE(by_number.find("second"), std::string::npos);
  ASSERT_EQ(Leafbook("render " + out + " --page 'Zwei Sätze' --format cells", folder), 0);
  EXPECT_EQ(ReadText(folder.File("out.txt")), by_number);

  EXPECT_EQ(Leafbook("render " + out + " --page 'zwei sätze' --format text", folder), 1);
  EXPECT_NE(ReadText(folder.File("err.txt")).find("did you mean \"Zwei Sätze\"?"),
            std::string::npos);
  EXPECT_EQ(Leafbook("render " + out + " --page 3 --format text", folder), 1);
  EXPECT_EQ(Leafbook("render " + out + " --page 0 --format text", folder), 2);
}

// The viewers show page 1 of a book whose page count is 0 or below; so does
// render, and it has no other page to show.
TEST_F(Cli, RenderShowsPage1OfABookOfNoPages) {
  ScratchFolder folder;
  const std::string out = BuiltBook(folder, "= One\nfirst\n= Two\nsecond\n");
  ASSERT_FALSE(out.empty()) << ReadText(folder.File("err.txt"));
  ASSERT_EQ(Leafbook("render " + out + " --format cells", folder), 0);
  const std::string page1 = ReadText(folder.File("out.txt"));
  std::vector<uint8_t> bytes = ReadBytes(out);
  const uint32_t header = ReadU32(bytes.data() + bytes.size() - kTrailerSize + 2);
  for (const int16_t count : {0, -1}) {
    WriteU16(bytes.data() + header + 50, static_cast<uint16_t>(count));
    const std::string damaged = folder.Write("damaged", bytes);
    EXPECT_EQ(Leafbook("render " + damaged + " --format cells", folder), 0) << count;
    EXPECT_NE(ReadText(folder.File("out.txt")).find("first"), std::string::npos) << count;
    EXPECT_EQ(Leafbook("render " + damaged + " --page 1 --format cells", folder), 0) << count;
    EXPECT_EQ(Leafbook("render " + damaged + " --page 2 --format text", folder), 1) << count;
    EXPECT_NE(ReadText(folder.File("err.txt")).find("the book has pages 1 to 1"),
              std::string::npos);
  }
}

TEST_F(Cli, TheNameRecordMustBeFoundExactlyOnce) {
  ScratchFolder folder;
  const std::string good = folder.Write("good.book", "= One\ntext\n");
  std::vector<uint8_t> twice = StandInViewer(900);
  std::copy_n(kDeliveredNameRecord, kNameRecordSize, twice.begin() + 700);
  const std::string none = folder.Write("none", std::vector<uint8_t>(900, 0x90));
  const std::string two = folder.Write("two", twice);
  EXPECT_EQ(Leafbook("build " + good + " -o " + folder.File("o") + " --viewer " + none, folder), 1);
  EXPECT_NE(ReadText(folder.File("err.txt")).find("holds no NameRecord"), std::string::npos);
  EXPECT_EQ(Leafbook("build " + good + " -o " + folder.File("o") + " --viewer " + two, folder), 1);
  EXPECT_NE(ReadText(folder.File("err.txt")).find("more than once"), std::string::npos);
}

TEST_F(Cli, AttachMovesABookOntoAnotherProgram) {
  ScratchFolder folder;
  const std::string small = folder.Write("small", StandInViewer(800));
  const std::string large = folder.Write("large", StandInViewer(9000, 3));
  const std::string book = folder.Write("b.book", "= One\n[two](Two)\n= Two\n[one](One)\n");
  ASSERT_EQ(Leafbook("build " + book + " -o " + folder.File("a") + " --viewer " + small, folder),
            0);
  ASSERT_EQ(
      Leafbook("attach " + folder.File("a") + " --viewer " + large + " -o " + folder.File("b"),
               folder),
      0)
      << ReadText(folder.File("err.txt"));
  EXPECT_EQ(Leafbook("check " + folder.File("b"), folder), 0) << ReadText(folder.File("err.txt"));
  EXPECT_EQ(ReadBytes(folder.File("b")).size(), ReadBytes(folder.File("a")).size() + 8200);
}

}  // namespace
}  // namespace leafwell

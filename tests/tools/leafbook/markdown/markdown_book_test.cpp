// Markdown files to a source and a program, as import and build do: the
// source import writes builds to the very program build makes, and the
// window comes from the options, else the defaults file, kept on screen.
#include "tools/leafbook/markdown/markdown_book.h"

#include <gtest/gtest.h>

#include "tests/tools/leafbook/markdown_test_support.h"

namespace leafwell {
namespace {

constexpr char kDoc[] =
    "# Title\n\nSome *text* that is long enough to be wrapped in a narrow window, and more "
    "words.\n\n## Part\n\nMore.\n";

TEST(MarkdownBookTest, TheImportedSourceBuildsToTheProgramThatBuildMakes) {
  ScratchFolder folder;
  MarkdownRequest request;
  request.files = {folder.Write("doc.md", kDoc)};
  Diagnostics diagnostics;
  std::string source;
  ASSERT_TRUE(MarkdownSource(request, source, diagnostics));
  const Built from_source = BuildFile(folder.Write("doc.book", source), StandInViewer(4000));
  ASSERT_TRUE(from_source.ok) << from_source.Messages();
  std::vector<uint8_t> direct;
  ASSERT_TRUE(BuildMarkdownProgram(request, StandInViewer(4000), "viewer", direct, diagnostics));
  EXPECT_EQ(direct, from_source.file);
}

TEST(MarkdownBookTest, TheDefaultsFileGivesTheWindowAndTheLookOfEveryPage) {
  ScratchFolder folder;
  MarkdownRequest request;
  request.files = {folder.Write("doc.md", kDoc)};
  request.defaults = folder.Write(
      "look.book", "# house style\n@window 12x30\n@frame double shadow\n@book name DOC.EXE\n");
  Diagnostics diagnostics;
  std::string source;
  ASSERT_TRUE(MarkdownSource(request, source, diagnostics));
  EXPECT_NE(source.find("@frame double shadow\n@book name DOC.EXE\n"), std::string::npos) << source;
  const Built built = BuildFile(folder.Write("doc.book", source), StandInViewer(4000));
  ASSERT_TRUE(built.ok) << built.Messages();
  const RawBook book = *ReadBook(built.file).book;
  for (const RawPage& page : book.pages) {
    EXPECT_EQ(page.columns(), 30);
    EXPECT_LE(page.rows(), 12);
    EXPECT_LT(page.record.frame_style, 0);  // the shadow
  }
  // An option beats the defaults; the shadow still keeps the window on screen.
  request.columns = 78;
  ASSERT_TRUE(MarkdownSource(request, source, diagnostics));
  EXPECT_NE(source.find("x76\n"), std::string::npos) << source;
}

TEST(MarkdownBookTest, ADefaultsFileWithPagesOrUnreadableFilesAreErrors) {
  ScratchFolder folder;
  MarkdownRequest request;
  request.files = {folder.Write("doc.md", kDoc), folder.File("missing.md")};
  request.defaults = folder.Write("look.book", "= A page\ntext\n");
  Diagnostics diagnostics;
  std::string source;
  EXPECT_FALSE(MarkdownSource(request, source, diagnostics));
  std::ostringstream messages;
  diagnostics.Print(messages);
  EXPECT_NE(messages.str().find("a defaults file holds directives only"), std::string::npos)
      << messages.str();
  EXPECT_NE(messages.str().find("missing.md"), std::string::npos) << messages.str();
}

// The code page the author names, by --codepage or in the defaults file, is
// the book's; written once in the source; the two may not disagree.
TEST(MarkdownBookTest, TheNamedCodePageIsTheBooks) {
  ScratchFolder folder;
  MarkdownRequest request;
  request.files = {folder.Write("doc.md", "# Caf\u00e9\n\nText.\n")};
  const auto code_page_of = [&](std::string& source) {
    Diagnostics diagnostics;
    EXPECT_TRUE(MarkdownSource(request, source, diagnostics));
    const Built built = BuildFile(folder.Write("doc.book", source), StandInViewer(4000));
    EXPECT_TRUE(built.ok) << built.Messages();
    return built.ok ? ReadBook(built.file).book->trailer.code_page : -1;
  };
  std::string source;
  EXPECT_EQ(code_page_of(source), 0);  // chosen: 437 holds it all
  request.code_page = 850;
  EXPECT_EQ(code_page_of(source), 850);
  request.code_page = 0;
  request.defaults = folder.Write("look.book", "@book codepage 852\n@frame double\n");
  EXPECT_EQ(code_page_of(source), 852);
  EXPECT_EQ(source.find("@book codepage"), source.rfind("@book codepage")) << source;

  request.code_page = 866;
  Diagnostics diagnostics;
  EXPECT_FALSE(MarkdownSource(request, source, diagnostics));
  std::ostringstream messages;
  diagnostics.Print(messages);
  EXPECT_NE(messages.str().find("the defaults say code page 852, --codepage 866"),
            std::string::npos)
      << messages.str();
}

}  // namespace
}  // namespace leafwell

// The shapes a document may repeat many times keep their meaning: equal
// headings get titles of their own, in order; equal addresses share one
// number; headings that are equal once cut short still give a book.
// (How their time grows is bench/growth/run's.)
#include <gtest/gtest.h>

#include "tests/tools/leafbook/markdown_test_support.h"

namespace leafwell {
namespace {

TEST(RepeatedShapes, EqualHeadingsAreNumberedInOrder) {
  // A heading written as the second "Same" would be numbered takes that
  // title first; the numbering goes round it.
  std::string document = "# Top\n\n## Same (2)\n\nliteral\n\n";
  for (int i = 0; i < 4; ++i) document += "## Same\n\nbody " + std::to_string(i) + "\n\n";
  const ImportedProgram imported = ImportAndBuild(document);
  ASSERT_TRUE(imported.built) << imported.Messages();
  const std::vector<std::pair<const char*, const char*>> pages = {
      {"Same (2)", "literal"}, {"Same", "body 0"},     {"Same (3)", "body 1"},
      {"Same (4)", "body 2"},  {"Same (5)", "body 3"},
  };
  for (const auto& [title, text] : pages) {
    const int page = PageTitled(*imported.book, title);
    ASSERT_GE(page, 0) << title << "\n" << imported.source;
    EXPECT_NE(ShownText(*imported.book, static_cast<size_t>(page)).find(text), std::string::npos)
        << title;
  }
}

TEST(RepeatedShapes, EqualAddressesShareANumber) {
  const ImportedProgram imported = ImportAndBuild(
      "# Top\n\n[a](http://a.invalid/) [b](http://b.invalid/) [again](http://a.invalid/)\n");
  ASSERT_TRUE(imported.built) << imported.Messages();
  const std::string text = ShownText(*imported.book, 0);
  for (const char* part :
       {"a[1]", "b[2]", "again[1]", "[1] http://a.invalid/", "[2] http://b.invalid/"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

// The probe's headings: one of 199 B's and a tail, one of 199 B's. Cut to
// the 200 bytes a title keeps, the first ends in a blank.
TEST(RepeatedShapes, HeadingsEqualOnceCutGiveTitlesTheSourceKeeps) {
  const std::string b(199, 'B');
  const ImportedProgram imported =
      ImportAndBuild("# Top\n\n## " + b + " tail one\n\ntext\n\n## " + b + "\n\nmore\n");
  ASSERT_TRUE(imported.built) << imported.Messages();
  EXPECT_FALSE(imported.check.has_errors());
  EXPECT_GE(PageTitled(*imported.book, b + " "), 0);
  EXPECT_GE(PageTitled(*imported.book, b), 0);
}

}  // namespace
}  // namespace leafwell

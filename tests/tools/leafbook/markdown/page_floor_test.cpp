// The page floor the reader refuses a document by is never more than the
// book has before its last group of sections: for documents of every shape
// the assembler groups and splits, in windows of several sizes.
#include "tools/leafbook/markdown/page_floor.h"

#include <gtest/gtest.h>

#include "tests/tools/leafbook/markdown_test_support.h"
#include "tools/leafbook/markdown/markdown_reader.h"

namespace leafwell {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string Numbered(const std::string& before, int n, const std::string& after) {
  return before + std::to_string(n) + after;
}

// The floor once every part of the files is read.
size_t FloorOf(const std::vector<MarkdownFile>& files, const MarkdownOptions& options) {
  Transliterator transliterator(CodePage437());
  Diagnostics diagnostics;
  const int width = std::max(2, options.columns - 2);
  const MarkdownDocument document =
      ReadMarkdown(files, width, options.rows, 0, transliterator, diagnostics);
  PageFloor floor(width, options.rows, 0);
  std::vector<MarkdownPart> parts;
  for (const MarkdownPart& part : document.parts) {
    parts.push_back(part);
    floor.Begin(parts);
  }
  return floor.pages();
}

TEST(PageFloor, NeverMoreThanThePagesBeforeTheLastGroup) {
  const std::string words = Repeat("some words of a paragraph that wraps ", 6) + "\n\n";
  std::string sections = "# Book\n\nThe start.\n\n";
  for (int i = 0; i < 150; ++i) sections += Numbered("## Section ", i, "\n\n") + words;
  std::string splits = "# Book\n\n";
  for (int i = 0; i < 6; ++i) {
    splits += Numbered("## Chapter ", i, "\n\n") + Repeat(words, 4);
    for (int k = 0; k < 8; ++k) {
      splits += Numbered("### Sub ", k, "\n\n") + Repeat(words, 5);
      splits += Numbered("#### Deeper ", k, "\n\n") + words;
    }
  }
  std::string shapes = "### Before the title\n\nx\n\n# Title\n\n";
  for (int i = 0; i < 40; ++i) {
    shapes += Numbered("## Shapes ", i, "\n\n");
    shapes += "> quoted " + words + "> on\n\n";
    shapes += "- item " + words + "  - nested " + words;
    shapes += "```\ncode\n\n    indented\n" + std::string(200, 'c') + "\n```\n\n";
    shapes += "| a | b |\n|---|---|\n| one | two |\n| three | four |\n\n---\n\n";
    shapes += std::string(300, 'w') + " [a link](#shapes-1) " + words;
    shapes += "###### Deep\n\n" + words;
  }
  // Sections of many short sub-sections, too short to split.
  std::string tiny = "# Book\n\n";
  for (int i = 0; i < 30; ++i) {
    tiny += Numbered("## Chapter ", i, "\n\n") + Repeat("### Tiny\n\n" + words, 6);
  }
  std::string flat = Repeat("#### Low\n\n" + words, 30) + "## High\n\n" + words;
  const std::vector<std::vector<MarkdownFile>> documents = {
      {{"sections.md", sections}},
      {{"splits.md", splits}},
      {{"shapes.md", shapes}},
      {{"flat.md", flat}},
      {{"tiny.md", tiny}},
      {{"one.md", sections}, {"two.md", "---\ntitle: Two\n---\n" + splits}, {"three.md", flat}},
  };
  const struct { int columns, rows; } windows[] = {{76, 23}, {24, 8}, {100, 40}};
  for (const auto& window : windows) {
    MarkdownOptions options;
    options.columns = window.columns;
    options.rows = window.rows;
    for (const std::vector<MarkdownFile>& files : documents) {
      Diagnostics diagnostics;
      const ImportedBook book = ImportMarkdown(files, options, diagnostics);
      ASSERT_FALSE(diagnostics.has_errors()) << files[0].name;
      // The last group takes a page at least.
      EXPECT_LT(FloorOf(files, options), book.pages.size())
          << files[0].name << " in " << window.columns << "x" << window.rows;
    }
  }
  // Near enough to refuse a document long before its end.
  MarkdownOptions options;
  Diagnostics diagnostics;
  const ImportedBook book = ImportMarkdown({{"sections.md", sections}}, options, diagnostics);
  EXPECT_GE(2 * FloorOf({{"sections.md", sections}}, options), book.pages.size());
}

}  // namespace
}  // namespace leafwell

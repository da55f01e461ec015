// CommonMark's examples (the npm package installed under tests/commonmark
// by scripts/setup as commonmark-examples), each imported and built: every
// word that the example's HTML shows appears in the book in order, whole (a
// word the book splits with a blank, or joins to the next, is not found).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "codepage/text.h"
#include "tests/tools/leafbook/markdown_test_support.h"
#include "tools/leafbook/layout/layout.h"
#include "tools/leafbook/markdown/markdown_text.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {
namespace {

constexpr char kPackage[] =
    LEAFWELL_SOURCE_DIR "/tests/commonmark/node_modules/commonmark-examples";

// The package's one text file, which holds the examples; empty when the
// package is not installed.
std::string ExamplesFile() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kPackage, error)) {
    if (entry.path().extension() == ".txt") return entry.path().string();
  }
  return {};
}

struct Example {
  int number = 0;
  int line = 0;
  std::string markdown, html;
};

// The examples write a tab as →.
std::string Tabs(std::string text) {
  for (size_t at = text.find("\xe2\x86\x92"); at != std::string::npos;
       at = text.find("\xe2\x86\x92", at)) {
    text.replace(at, 3, "\t");
  }
  return text;
}

// Each example is a fence of 32 backticks and "example", the Markdown, a
// line holding ".", the HTML, and the closing fence.
std::vector<Example> ReadExamples(const std::string& path) {
  std::ifstream in(path);
  std::vector<Example> examples;
  const std::string fence(32, '`');
  std::string line;
  int number = 0, at = 0, part = 0;  // part: 0 outside, 1 Markdown, 2 HTML
  while (std::getline(in, line)) {
    ++at;
    if (part == 0 && line.rfind(fence + " example", 0) == 0) {
      examples.push_back({++number, at, {}, {}});
      part = 1;
    } else if (part == 1 && line == ".") {
      part = 2;
    } else if (part > 0 && line == fence) {
      part = 0;
    } else if (part > 0) {
      (part == 1 ? examples.back().markdown : examples.back().html) += Tabs(line) + "\n";
    }
  }
  return examples;
}

// The book's text in page order as a reader sees it: one blank between
// words (markers show as blanks), a code row broken with » joined to its
// next part.
std::string BookText(const RawBook& book) {
  std::string text;
  for (size_t p = 0; p < book.pages.size(); ++p) {
    for (const std::string& row : ShownRows(book, p)) {
      std::string shown = row;
      for (char& c : shown) {
        if (c == '\x01') c = ' ';
      }
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      const bool broken = !shown.empty() && shown.back() == kContinuationMark;
      if (broken) shown.pop_back();
      for (char c : shown) {
        if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
      }
      if (!broken && !text.empty() && text.back() != ' ') text += ' ';
    }
  }
  return text;
}

// What is wrong with the book of one example; empty when nothing.
std::string Judge(const Example& example) {
  const ImportedProgram built = ImportAndBuild("# Example\n\n" + example.markdown);
  if (!built.built) return "not built: " + built.Messages();
  // The book's code page, as the import chose it for the example.
  const CodePage& page = BookTextPage(*built.book);
  Transliterator transliterator(page);
  std::string shown;
  transliterator.Append(StripTags(example.html), shown, {});
  const std::string text = BookText(*built.book);
  std::istringstream words(shown);
  size_t at = 0;
  for (std::string word; words >> word;) {
    const size_t found = text.find(word, at);
    if (found == std::string::npos) {
      return "the word \"" + ToUtf8(page, word) + "\" is not found whole after \"" +
             ToUtf8(page, text.substr(0, at).substr(at > 40 ? at - 40 : 0)) + "\"";
    }
    at = found + word.size();
  }
  return {};
}

// Where md4c, the parser, follows an older version of CommonMark: the
// example's HTML is not what it parses.
const std::map<int, const char*> kParserDiffers = {
    {171, "md4c ends a <textarea> HTML block at a blank line"},
    {354, "md4c takes a currency sign beside * for a letter, not punctuation"},
};

TEST(CommonMarkExamplesTest, EveryWordTheExamplesShowIsInTheBookInOrder) {
  const std::string file = ExamplesFile();
  const std::vector<Example> examples = ReadExamples(file);
  if (examples.empty()) {
    GTEST_SKIP() << kPackage << " is not installed: scripts/setup installs it";
  }
  EXPECT_GT(examples.size(), 600u);
  size_t failed = 0;
  for (const Example& example : examples) {
    if (kParserDiffers.count(example.number)) continue;
    const std::string problem = Judge(example);
    if (problem.empty()) continue;
    if (++failed <= 10) {
      ADD_FAILURE() << "example " << example.number << " (" << file << ":" << example.line
                    << "): " << problem << "\n"
                    << example.markdown;
    }
  }
  EXPECT_EQ(failed, 0u) << "of " << examples.size() << " examples";
}

}  // namespace
}  // namespace leafwell

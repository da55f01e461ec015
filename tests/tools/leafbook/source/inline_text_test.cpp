// A row's text as the reader sees it: which brackets make links and which
// are ordinary characters.
#include "tools/leafbook/source/inline_text.h"

#include <gtest/gtest.h>

#include "tools/leafbook/source/source_files.h"

namespace leafwell {
namespace {

struct RowCase {
  const char* name;
  std::string source;
  std::string text;                // the row's screen bytes
  std::vector<std::string> links;  // link texts, in order
};

const RowCase kRows[] = {
    {"UsageLine", "copy [-n N] [--all] FILE", "copy [-n N] [--all] FILE", {}},
    {"LoneBrackets", "a [ b ] c [", "a [ b ] c [", {}},
    {"BracketThenSpaceBeforeParen", "[x] (y)", "[x] (y)", {}},
    {"TextBracketThenLink", "see [x] and [y](Z)", "see [x] and y", {"y"}},
    {"BracketInsideLinkText", "[a [b](Z)", "a [b", {"a [b"}},
    {"EscapedCloseIsNotTheEnd", "[a\\](b) c](Z)", "a](b) c", {"a](b) c"}},
    {"EscapedOpenStaysText", "\\[x](Z)", "[x](Z)", {}},
    {"LinkBesideBrackets", "[1] [one](Z) [2]", "[1] one [2]", {"one"}},
};

class RowText : public testing::TestWithParam<RowCase> {};

TEST_P(RowText, BracketsOpenLinksOnlyBeforeATarget) {
  Diagnostics diagnostics;
  const std::vector<SourceLine> lines = SplitSourceText(GetParam().source, "row", diagnostics);
  ASSERT_EQ(lines.size(), 1u);
  SourceRow row;
  std::vector<SourceLink> links;
  ParseTextRow(lines[0], 1, row, links, CodePage437(), diagnostics);
  std::ostringstream messages;
  diagnostics.Print(messages);
  EXPECT_EQ(diagnostics.errors(), 0u) << messages.str();
  EXPECT_EQ(row.text, GetParam().text);
  EXPECT_EQ(row.source_columns.size(), row.text.size());
  std::vector<std::string> texts;
  for (const SourceLink& link : links) texts.push_back(link.text);
  EXPECT_EQ(texts, GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(Table, RowText, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leafwell

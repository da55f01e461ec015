// A row's source columns kept as runs give back each byte's column.
#include "tools/leafbook/source/source_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leafwell {
namespace {

// One step of making a row's columns: a byte at a column, bytes one column
// each from a column on, bytes all at one column, or the last byte dropped.
struct Step {
  enum { kPush, kAppend, kFill, kPop } what;
  int column = 0;
  size_t count = 0;
};

struct ColumnsCase {
  const char* name;
  std::vector<Step> steps;
};

const ColumnsCase kCases[] = {
    {"OneACharacter", {{Step::kPush, 1}, {Step::kPush, 2}, {Step::kPush, 3}}},
    {"EscapesSkipAColumn",
     {{Step::kPush, 1}, {Step::kPush, 3}, {Step::kPush, 4}, {Step::kPush, 6}, {Step::kPush, 8}}},
    {"OneColumnRepeated", {{Step::kPush, 5}, {Step::kPush, 5}, {Step::kPush, 5}, {Step::kPush, 6}}},
    {"ColumnsGoingBack", {{Step::kPush, 9}, {Step::kPush, 2}, {Step::kPush, 3}, {Step::kPush, 1}}},
    {"FillAlone", {{Step::kFill, 4, 7}}},
    {"FillAfterARun", {{Step::kPush, 1}, {Step::kPush, 2}, {Step::kFill, 2, 3}, {Step::kPush, 3}}},
    {"FillAfterARunAtAnotherColumn",
     {{Step::kPush, 1}, {Step::kPush, 2}, {Step::kFill, 8, 2}, {Step::kPush, 9}}},
    {"FillOfOneAndOfNone",
     {{Step::kFill, 3, 1}, {Step::kFill, 3, 0}, {Step::kPush, 4}, {Step::kFill, 4, 1}}},
    {"FillAfterFill", {{Step::kFill, 2, 3}, {Step::kFill, 2, 2}, {Step::kFill, 3, 2}}},
    {"AppendAlone", {{Step::kAppend, 3, 5}}},
    {"AppendContinuingARun", {{Step::kPush, 1}, {Step::kPush, 2}, {Step::kAppend, 3, 4}}},
    {"AppendAfterAGap", {{Step::kPush, 1}, {Step::kAppend, 5, 3}, {Step::kPush, 8}}},
    {"AppendAfterFill",
     {{Step::kFill, 2, 3}, {Step::kAppend, 2, 3}, {Step::kAppend, 0, 1}, {Step::kFill, 6, 1}}},
    {"PushAfterFillOfOne", {{Step::kFill, 4, 1}, {Step::kPush, 5}, {Step::kPush, 6}}},
    {"PopsAcrossRuns",
     {{Step::kPush, 1},
      {Step::kPush, 2},
      {Step::kPush, 7},
      {Step::kPop},
      {Step::kPush, 3},
      {Step::kPop},
      {Step::kPop},
      {Step::kPush, 6},
      {Step::kPush, 7}}},
    {"PopToNothingAndOnAgain",
     {{Step::kFill, 2, 2}, {Step::kPop}, {Step::kPop}, {Step::kPush, 5}, {Step::kPush, 6}}},
};

class Columns : public testing::TestWithParam<ColumnsCase> {};

// The runs give back each byte's column as a plain list of them would.
TEST_P(Columns, GiveEachBytesColumn) {
  SourceColumns columns;
  std::vector<int> expected;
  for (const Step& step : GetParam().steps) {
    switch (step.what) {
      case Step::kPush:
        columns.push_back(step.column);
        expected.push_back(step.column);
        break;
      case Step::kAppend:
        columns.Append(step.count, step.column);
        for (size_t i = 0; i < step.count; ++i) {
          expected.push_back(step.column + static_cast<int>(i));
        }
        break;
      case Step::kFill:
        columns.Fill(step.count, step.column);
        expected.insert(expected.end(), step.count, step.column);
        break;
      case Step::kPop:
        columns.pop_back();
        expected.pop_back();
        break;
    }
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(columns[i], expected[i]) << "byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Columns, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leafwell

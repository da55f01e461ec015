#include "book/line_expander.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace leafwell {
namespace {

struct ExpansionCase {
  const char* name;
  std::vector<uint8_t> coded;
  std::string expanded;
};

void PrintTo(const ExpansionCase& c, std::ostream* out) { *out << c.name; }

std::string Expand(const std::vector<uint8_t>& coded) {
  // The coded bytes lie in a heap block of exactly their size, so that
  // AddressSanitizer sees any read past their end.
  auto bytes = std::make_unique<uint8_t[]>(coded.size());
  std::copy(coded.begin(), coded.end(), bytes.get());
  auto expander = std::make_unique<LineExpander>();
  const ExpandedLine& line = expander->ExpandLine(bytes.get(), static_cast<uint16_t>(coded.size()));
  EXPECT_EQ(&line, &expander->ExpansionBuffer());
  return std::string(reinterpret_cast<const char*>(line.characters), line.length);
}

class ExpandLineTest : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(ExpandLineTest, ExpandsToItsCharacters) {
  EXPECT_EQ(Expand(GetParam().coded), GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCode, ExpandLineTest,
    ::testing::Values(ExpansionCase{"blank_pair", {0x41, 0xC2}, "A B"},
                      ExpansionCase{"blank_pair_of_blank", {0xA0}, "  "},
                      ExpansionCase{"blank_run_then_char", {0xFF, 0x05, 0x2A}, "     *"},
                      ExpansionCase{"run", {0xFD, 0x04, 0x2D}, "----"},
                      ExpansionCase{"run_alias", {0xFE, 0x04, 0x2D}, "----"},
                      ExpansionCase{"run_of_one", {0xFD, 0x01, 0x41}, "A"},
                      ExpansionCase{"blank_run_of_one", {0xFF, 0x01}, " "},
                      ExpansionCase{"escape_high", {0xFC, 0xB3}, "\xB3"},
                      ExpansionCase{"escape_low", {0xFC, 0x41}, "A"},
                      ExpansionCase{"escape_ff", {0xFC, 0xFF}, "\xFF"},
                      ExpansionCase{"pair_lowest", {0x80}, std::string(" \0", 2)},
                      ExpansionCase{"pair_highest", {0xFB}, " {"},
                      ExpansionCase{"plain_nul_and_7f", {0x00, 0x7F}, std::string("\0\x7F", 2)},
                      ExpansionCase{"run_of_high_char", {0xFD, 0x03, 0xCD}, "\xCD\xCD\xCD"},
                      ExpansionCase{"whole_row_of_blanks", {0xFF, 0x4C}, std::string(76, ' ')},
                      ExpansionCase{"empty", {}, ""},
                      ExpansionCase{
                          "mixed", {0x61, 0x62, 0xFF, 0x03, 0x63, 0xF9, 0x7A}, "ab   c yz"}),
    [](const auto& info) { return std::string(info.param.name); });

// Broken input: an incomplete code at the end is dropped, a count of 0 gives
// nothing, and what came before stays.
INSTANTIATE_TEST_SUITE_P(
    BrokenInput, ExpandLineTest,
    ::testing::Values(ExpansionCase{"escape_alone", {0xFC}, ""},
                      ExpansionCase{"escape_at_end", {0x41, 0xFC}, "A"},
                      ExpansionCase{"run_without_operands", {0x41, 0xFD}, "A"},
                      ExpansionCase{"run_without_fill", {0x41, 0xFD, 0x03}, "A"},
                      ExpansionCase{"alias_without_fill", {0xFE, 0x03}, ""},
                      ExpansionCase{"blank_run_without_count", {0x41, 0xFF}, "A"},
                      ExpansionCase{"run_count_zero", {0x41, 0xFD, 0x00, 0x2D, 0x42}, "AB"},
                      ExpansionCase{"blank_run_count_zero", {0x41, 0xFF, 0x00, 0x42}, "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExpandLine, StopsAtTheBufferEnd) {
  // 85 runs of 255: far more than the buffer holds.
  std::vector<uint8_t> coded;
  for (int i = 0; i < 85; ++i) coded.insert(coded.end(), {0xFD, 0xFF, 0x41});
  const std::string expanded = Expand(coded);
  EXPECT_EQ(expanded, std::string(kExpansionBufferSize, 'A'));

  // Plain characters and pairs that cross the end one by one.
  std::vector<uint8_t> pairs(255, 0xC1);  // 510 characters
  EXPECT_EQ(Expand(pairs).size(), kExpansionBufferSize);
  std::vector<uint8_t> odd(kExpansionBufferSize - 1, 0x41);
  odd.push_back(0xC2);  // the pair's second character falls beyond the end
  EXPECT_EQ(Expand(odd), std::string(kExpansionBufferSize - 1, 'A') + " ");
}

TEST(ExpandLine, EachCallReplacesTheLastResult) {
  LineExpander expander;
  const uint8_t long_line[] = {0xFF, 0x4C};
  const uint8_t short_line[] = {0x41, 0xC2};
  expander.ExpandLine(long_line, sizeof long_line);
  const ExpandedLine& line = expander.ExpandLine(short_line, sizeof short_line);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.characters), line.length), "A B");
  EXPECT_EQ(expander.ExpandLine(nullptr, 0).length, 0);
}

}  // namespace
}  // namespace leafwell

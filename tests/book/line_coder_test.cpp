#include "book/line_coder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "book/line_expander.h"

namespace leafwell {
namespace {

struct CodingCase {
  const char* name;
  std::string line;
  std::vector<uint8_t> coded;
};

void PrintTo(const CodingCase& c, std::ostream* out) { *out << c.name; }

class CodeLineTest : public ::testing::TestWithParam<CodingCase> {};

TEST_P(CodeLineTest, CodesByTheAuthoringRules) {
  EXPECT_EQ(CodeLine(GetParam().line), GetParam().coded);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CodeLineTest,
    ::testing::Values(
        CodingCase{"blank_run_inside", "ab   c", {0x61, 0x62, 0xFF, 0x03, 0x63}},
        CodingCase{"blank_before_last", "x y", {0x78, 0x20, 0x79}},
        CodingCase{"blank_pair", "x yz", {0x78, 0xF9, 0x7A}},
        CodingCase{"blank_before_run", "a ...", {0x61, 0x20, 0xFD, 0x03, 0x2E}},
        CodingCase{"two_leading_blanks", "  Go", {0xA0, 0x47, 0x6F}},
        CodingCase{"trailing_blanks_removed", "Go   ", {0x47, 0x6F}},
        CodingCase{"blank_throughout", "      ", {}}, CodingCase{"empty", "", {}},
        CodingCase{"pair_with_7b", "x {y", {0x78, 0xFB, 0x79}},
        CodingCase{"no_pair_with_7c", "x |y", {0x78, 0x20, 0x7C, 0x79}},
        CodingCase{"no_pair_with_high", "x \xB3y", {0x78, 0x20, 0xFC, 0xB3, 0x79}},
        CodingCase{"escape_high", "\xC4\xFF", {0xFC, 0xC4, 0xFC, 0xFF}},
        CodingCase{"two_equal_are_no_run", "--", {0x2D, 0x2D}},
        CodingCase{"run_of_high", "\xCD\xCD\xCD\xCD", {0xFD, 0x04, 0xCD}},
        CodingCase{"leading_blank_run", "   x", {0xFF, 0x03, 0x78}},
        CodingCase{"run_split_at_255", std::string(300, '='), {0xFD, 0xFF, 0x3D, 0xFD, 0x2D, 0x3D}},
        CodingCase{"run_split_leaves_two", std::string(257, '='), {0xFD, 0xFF, 0x3D, 0x3D, 0x3D}},
        CodingCase{"blank_run_split", std::string(256, ' ') + "x", {0xFF, 0xFF, 0x20, 0x78}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lead bytes of a coded line; FEh must never be one of them.
std::vector<uint8_t> LeadBytes(const std::vector<uint8_t>& coded) {
  std::vector<uint8_t> leads;
  for (size_t i = 0; i < coded.size();) {
    const uint8_t lead = coded[i];
    leads.push_back(lead);
    i += lead == 0xFC || lead == 0xFF ? 2 : lead == 0xFD || lead == 0xFE ? 3 : 1;
  }
  return leads;
}

std::string TrimTrailingBlanks(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::vector<std::string> GeneratedLines() {
  std::vector<std::string> lines;
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    lines.push_back(std::string(1, ch));
    lines.push_back(std::string(" ") + ch + "z");  // blank then each character
    lines.push_back(std::string("a ") + ch);       // blank before the last character
    lines.push_back(std::string(" ") + std::string(3, ch) + "z");  // blank before a run
    for (size_t length : {2, 3, 4, 200}) {
      std::string bracketed(length + 2, ch);
      bracketed.front() = '[';
      bracketed.back() = ']';
      lines.push_back(bracketed);
    }
  }
  // Random lines over an alphabet heavy in blanks, frame characters and
  // the characters at the edges of the codes.
  const std::string alphabet = "     ab.-\x01\x7B\x7C\x7F\x80\xB3\xC4\xFB\xFC\xFE\xFF";
  std::mt19937 random(1);
  for (int n = 0; n < 2000; ++n) {
    std::string line(random() % 120, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  return lines;
}

TEST(CodeLine, ExpandsBackToTheLine) {
  LineExpander expander;
  for (const std::string& line : GeneratedLines()) {
    const std::vector<uint8_t> coded = CodeLine(line);
    const ExpandedLine& expanded =
        expander.ExpandLine(coded.data(), static_cast<uint16_t>(coded.size()));
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(expanded.characters), expanded.length),
              TrimTrailingBlanks(line))
        << "line of " << line.size() << " characters";
    for (uint8_t lead : LeadBytes(coded)) ASSERT_NE(lead, 0xFE);
  }
}

}  // namespace
}  // namespace leafwell

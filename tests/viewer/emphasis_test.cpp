// Emphasis marking of one text row on its own: which spans a row's markers
// make, and the row left behind with its markers blanked.
#include "viewer/emphasis.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace leafwell {
namespace {

struct Span {
  int16_t opening, closing;
  bool operator==(const Span&) const = default;
};

void PrintTo(const Span& span, std::ostream* out) {
  *out << "[" << span.opening << ".." << span.closing << "]";
}

struct RowCase {
  const char* name;
  std::string row;  // '*' is the marker; the row's length is its columns
  std::vector<Span> spans;
  std::string after;
};

TEST(EmphasisTest, MarkersPairOffFromTheLeftAndShowAsBlanks) {
  const RowCase cases[] = {
      {"no marker", "plain text", {}, "plain text"},
      {"a pair", "aaaa*bbbbbb*cc", {{5, 12}}, "aaaa bbbbbb cc"},
      {"two pairs", "*a*b*c*de", {{1, 3}, {5, 7}}, " a b c de"},
      {"a lone marker runs to columns - 1", "ab*cdefgh", {{3, 8}}, "ab cdefgh"},
      {"a third marker opens a span to columns - 1", "a*b*c*defg", {{2, 4}, {6, 9}}, "a b c defg"},
      {"adjacent markers make a span of two cells", "ab**cd", {{3, 4}}, "ab  cd"},
      {"a span closing at columns - 1 ends the search; later markers are blanked",
       "a*bc**",
       {{2, 5}},
       "a bc  "},
      {"an opening marker at the last position comes out reversed", "abcdef*", {{7, 6}}, "abcdef "},
      {"an opening marker at columns - 1 covers that one cell", "abcde*g", {{6, 6}}, "abcde g"},
      {"a row of one column", "*", {{1, 0}}, " "},
      {"a row of no columns", "", {}, ""},
  };
  constexpr uint8_t kMarker = '*';
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> row(c.row.begin(), c.row.end());
    row.push_back('!');  // beyond the columns: never read nor blanked
    std::vector<Span> spans;
    MarkEmphasis(row.data(), static_cast<int16_t>(c.row.size()), kMarker,
                 [&](int16_t opening, int16_t closing) {
                   spans.push_back({opening, closing});
                 });
    EXPECT_EQ(spans, c.spans);
    EXPECT_EQ(std::string(row.begin(), row.end() - 1), c.after);
    EXPECT_EQ(row.back(), '!');
  }
}

TEST(EmphasisTest, AnyByteCanBeTheMarker) {
  for (const uint8_t marker : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0xFF}}) {
    SCOPED_TRACE(int{marker});
    uint8_t row[] = {'a', marker, 'b', marker, 'c'};
    std::vector<Span> spans;
    MarkEmphasis(row, 5, marker, [&](int16_t opening, int16_t closing) {
      spans.push_back({opening, closing});
    });
    EXPECT_EQ(spans, (std::vector<Span>{{2, 4}}));
    EXPECT_EQ(std::string(row, row + 5), "a b c");
  }
}

}  // namespace
}  // namespace leafwell

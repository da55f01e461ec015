#include "host/scripted/picture_assert.h"

#include <sstream>

namespace leafwell {

namespace {

// The picture's text with "> " in front of every row that differs from the
// other picture's row, "  " in front of the rest.
std::string Marked(const ScreenPicture& picture, const ScreenPicture& other) {
  const bool same_size = picture.rows() == other.rows() && picture.columns() == other.columns();
  std::ostringstream out;
  auto differs = [&](int row, bool attributes) {
    if (!same_size) return true;
    for (int c = 1; c <= picture.columns(); ++c) {
      const bool different = attributes ? picture.attribute(row, c) != other.attribute(row, c)
                                        : picture.character(row, c) != other.character(row, c);
      if (different) return true;
    }
    return false;
  };
  for (int r = 1; r <= picture.rows(); ++r) {
    out << (differs(r, false) ? "> " : "  ") << picture.RowText(r) << "\n";
  }
  out << "\n";
  const std::string text = picture.Text();
  std::istringstream lines(text.substr(text.find("\n\n") + 2));
  std::string line;
  for (int r = 1; r <= picture.rows() && std::getline(lines, line); ++r) {
    out << (differs(r, true) ? "> " : "  ") << line << "\n";
  }
  return out.str();
}

}  // namespace

::testing::AssertionResult PicturesEqual(const char* actual_expression,
                                         const char* expected_expression,
                                         const ScreenPicture& actual,
                                         const ScreenPicture& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::ostringstream message;
  message << actual_expression << " differs from " << expected_expression;
  if (actual.rows() != expected.rows() || actual.columns() != expected.columns()) {
    message << " in size: " << actual.rows() << " x " << actual.columns() << " against "
            << expected.rows() << " x " << expected.columns();
  } else {
    int count = 0, first_row = 0, first_column = 0;
    for (int r = 1; r <= actual.rows(); ++r) {
      for (int c = 1; c <= actual.columns(); ++c) {
        if (actual.cell(r, c) == expected.cell(r, c)) continue;
        if (count++ == 0) first_row = r, first_column = c;
      }
    }
    message << " in " << count << " cell(s), first at row " << first_row << ", column "
            << first_column;
  }
  message << "\nactual:\n" << Marked(actual, expected) << "expected:\n" << Marked(expected, actual);
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace leafwell

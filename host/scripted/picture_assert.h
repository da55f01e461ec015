// GoogleTest comparison of two screen pictures: the whole picture is compared
// and a failure shows both, with the differing rows marked.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "host/scripted/screen_picture.h"

namespace leafwell {

::testing::AssertionResult PicturesEqual(const char* actual_expression,
                                         const char* expected_expression,
                                         const ScreenPicture& actual,
                                         const ScreenPicture& expected);

}  // namespace leafwell

// expected may be a ScreenPicture or its text form.
#define EXPECT_PICTURE_EQ(actual, expected) \
  EXPECT_PRED_FORMAT2(::leafwell::PicturesEqual, actual, ::leafwell::AsPicture(expected))
#define ASSERT_PICTURE_EQ(actual, expected) \
  ASSERT_PRED_FORMAT2(::leafwell::PicturesEqual, actual, ::leafwell::AsPicture(expected))

namespace leafwell {
inline const ScreenPicture& AsPicture(const ScreenPicture& picture) { return picture; }
inline ScreenPicture AsPicture(std::string_view text) { return ScreenPicture::Parse(text); }
}  // namespace leafwell

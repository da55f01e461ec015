// Screen pictures: the text form, reading it back, crops, and the failure
// message of the comparison.
#include "host/scripted/screen_picture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/scripted/picture_assert.h"

namespace leafwell {
namespace {

TEST(ScreenPictureTest, EveryCharacterAndAttributeSurvivesTheTextForm) {
  std::vector<uint16_t> cells;
  for (int i = 0; i < 256; ++i) cells.push_back(static_cast<uint16_t>((255 - i) << 8 | i));
  const ScreenPicture picture(16, 16, cells);
  EXPECT_EQ(ScreenPicture::Parse(picture.Text()), picture);
}

TEST(ScreenPictureTest, TheTextFormShowsGlyphsThenHexAttributes) {
  const ScreenPicture picture(2, 3, {0x17B0, 0x1FC9, 0x7041, 0x0000, 0x0720, 0x08FF});
  EXPECT_EQ(picture.Text(), "░╔A\n␀ ⍽\n\n171F70\n000708\n");
}

TEST(ScreenPictureTest, CropTakesAnInclusiveRectangle) {
  std::vector<uint16_t> cells(25 * 80, 0x0720);
  cells[4 * 80 + 9] = 0x1F41;  // row 5, column 10
  const ScreenPicture screen = ScreenPicture::FromScreen(cells);
  EXPECT_PICTURE_EQ(screen.Crop(5, 9, 6, 10), "\n A\n  \n\n071F\n0707\n");
  EXPECT_THROW(screen.Crop(0, 1, 1, 1), std::out_of_range);
  EXPECT_THROW(screen.Crop(1, 1, 26, 1), std::out_of_range);
}

TEST(ScreenPictureTest, MalformedTextIsRefused) {
  const char* cases[] = {
      "AB\nC\n\n0707\n07\n",  // rows of different widths
      "AB\n\n070\n",          // attribute row too short
      "AB\n\n07ZZ\n",         // not hex
      "AB\nCD\n\n0707\n",     // an attribute row missing
      "AB\n0707\n",           // no empty line
      "A✓\n\n0707\n",         // not a glyph of the character set
  };
  for (const char* text : cases) {
    EXPECT_THROW(ScreenPicture::Parse(text), std::invalid_argument) << text;
  }
}

TEST(ScreenPictureTest, AFailedComparisonShowsBothPicturesWithTheRowsMarked) {
  const ScreenPicture expected(2, 2, {0x0741, 0x0742, 0x0743, 0x0744});
  const ScreenPicture actual(2, 2, {0x0741, 0x0742, 0x0743, 0x1F44});
  const ::testing::AssertionResult result = PicturesEqual("actual", "expected", actual, expected);
  ASSERT_FALSE(result);
  EXPECT_STREQ(result.message(),
               "actual differs from expected in 1 cell(s), first at row 2, column 2\n"
               "actual:\n"
               "  AB\n"
               "  CD\n"
               "\n"
               "  0707\n"
               "> 071F\n"
               "expected:\n"
               "  AB\n"
               "  CD\n"
               "\n"
               "  0707\n"
               "> 0707\n");
  EXPECT_TRUE(PicturesEqual("a", "b", actual, actual));
  EXPECT_FALSE(PicturesEqual("a", "b", actual, actual.Crop(1, 1, 1, 2)));
}

}  // namespace
}  // namespace leafwell

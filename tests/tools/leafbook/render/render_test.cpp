// render draws what the real viewer shows: a handbook page against a stored
// picture, and the font it draws with.
#include <gtest/gtest.h>

#include <algorithm>

#include "book/book_reader.h"
#include "leafbook_test_support.h"
#include "tools/leafbook/render/builtin_font.h"
#include "tools/leafbook/render/png_image.h"
#include "tools/leafbook/render/psf_font.h"
#include "tools/leafbook/render/render_output.h"
#include "tools/leafbook/render/screen_capture.h"

namespace leafwell {
namespace {

std::vector<uint8_t> Handbook() {
  const Built built = BuildFile(LEAFBOOK_HANDBOOK_SOURCE, StandInViewer(3000));
  EXPECT_TRUE(built.ok) << built.Messages();
  return built.file;
}

TEST(Render, HandbookKeysPageMatchesItsPicture) {
  std::vector<uint16_t> cells;
  std::string error;
  CaptureRequest request;
  request.page = 3;
  ASSERT_TRUE(CaptureScreen(Handbook(), request, cells, error)) << error;
  EXPECT_EQ(RenderCells(cells, CodePage437()),
            ReadText(std::string(LEAFBOOK_FIXTURES) + "/handbook_keys.cells"));
}

TEST(Render, KeysArePlayedFromThePage) {
  // Tab twice selects the third link; Enter follows it to the contents.
  const std::vector<uint8_t> book = Handbook();
  std::vector<uint16_t> shown, contents;
  std::string error;
  CaptureRequest request;
  request.page = 3;
  request.keys = "Tab Tab Enter";
  ASSERT_TRUE(CaptureScreen(book, request, shown, error)) << error;
  ASSERT_TRUE(CaptureScreen(book, CaptureRequest{}, contents, error)) << error;
  // The same page as at start, but with a way back: the up arrow.
  EXPECT_NE(RenderText(shown, CodePage437()), RenderText(contents, CodePage437()));
  EXPECT_NE(RenderText(shown, CodePage437()).find("\xE2\x86\x91"), std::string::npos);  // ↑
}

TEST(Render, BadKeysAreRefused) {
  std::vector<uint16_t> cells;
  std::string error;
  CaptureRequest request;
  request.keys = "Tab nonsense:key";
  EXPECT_FALSE(CaptureScreen(Handbook(), request, cells, error));
  EXPECT_EQ(error.rfind("--keys", 0), 0u) << error;
}

TEST(Font, TheBuiltInFontIsThePsfFontItWasMadeFrom) {
  ScreenFont font;
  InputFiles inputs;
  std::string error;
  ASSERT_TRUE(LoadPsfFont(LEAFWELL_BUILTIN_FONT, CodePage437(), font, inputs, error)) << error;
  EXPECT_TRUE(font.glyphs == BuiltinFont(CodePage437()).glyphs);
}

// A PSF2 header that is not of 8x16 glyphs, each of 16 bytes, is refused
// with what it says.
TEST(Font, APsf2FontOfOtherGlyphsIsRefusedWithItsSize) {
  const struct {
    uint32_t width, height, glyph_bytes;
    const char* error;  // empty: taken
  } cases[] = {
      {8, 16, 16, ""},
      {8, 16, 32, "the font's glyphs take 32 bytes each, not the 16 of an 8x16 glyph"},
      {8, 16, 8, "the font's glyphs take 8 bytes each, not the 16 of an 8x16 glyph"},
      {8, 14, 14, "the font is 8x14, not 8x16"},
      {9, 16, 32, "the font is 9x16, not 8x16"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file;
    for (uint32_t field : {0x864AB572u, 0u, 32u, 0u, 256u, c.glyph_bytes, c.height, c.width}) {
      for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<uint8_t>(field >> shift));
    }
    file.resize(file.size() + 256 * c.glyph_bytes, 0x18);
    ScratchFolder folder;
    ScreenFont font;
    InputFiles inputs;
    std::string error;
    const std::string path = folder.Write("font.psf", file);
    const bool taken = LoadPsfFont(path, CodePage437(), font, inputs, error);
    EXPECT_EQ(taken, *c.error == 0) << error;
    EXPECT_EQ(error, *c.error ? "\"" + path + "\": " + c.error : "");
  }
}

// Every code page's built-in font draws each of its characters, and a
// character two pages share at the same byte looks the same in both.
TEST(Font, EveryPageHasAGlyphForEachCharacter) {
  const ScreenFont& screen = BuiltinFont(CodePage437());
  for (size_t i = 0; i < kCodePageCount; ++i) {
    const CodePage& page = CodePageAt(i);
    const ScreenFont& font = BuiltinFont(page);
    for (int b = 0x21; b < 0x100; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      const char32_t character = CodePageToUnicode(page, byte);
      const auto& glyph = font.glyphs[byte];
      const bool drawn = std::any_of(glyph.begin(), glyph.end(), [](uint8_t row) { return row; });
      // A byte without a character shows the replacement character.
      EXPECT_EQ(drawn, character != 0x00A0) << page.number << " byte " << std::hex << b;
      if (character == CodePageToUnicode(CodePage437(), byte)) {
        EXPECT_TRUE(glyph == screen.glyphs[byte]) << page.number << " byte " << std::hex << b;
      }
    }
  }
  // Letters of their own where 437 has others: Cyrillic zhe, Greek omega,
  // Polish l with stroke, Turkish dotless i.
  for (const auto& [number, byte] : {std::pair{866, 0x86}, {737, 0xE0}, {852, 0x88}, {857, 0x8D}}) {
    EXPECT_FALSE(BuiltinFont(*FindCodePage(number)).glyphs[byte] == screen.glyphs[byte]) << number;
  }
}

TEST(Font, GlyphsAreInCodePageOrder) {
  const ScreenFont& font = BuiltinFont(CodePage437());
  for (uint8_t row : font.glyphs[0xDB]) EXPECT_EQ(row, 0xFF);  // full block
  for (uint8_t row : font.glyphs[0x20]) EXPECT_EQ(row, 0x00);  // blank
  // The left half block lights the left four pixels of every row.
  for (uint8_t row : font.glyphs[0xDD]) EXPECT_EQ(row, 0xF0);
}

TEST(Png, CellsAreDrawnInTheCgaPalette) {
  ScreenFont font;
  font.glyphs[0xDB].fill(0xFF);
  // A full block, yellow on blue, then a blank, white on bright red.
  const std::vector<uint8_t> rgb = DrawCells({0x1EDB, 0xC720}, 1, 2, font);
  ASSERT_EQ(rgb.size(), 16u * 16 * 3);
  EXPECT_EQ(rgb[0] << 16 | rgb[1] << 8 | rgb[2], 0xFFFF55);
  EXPECT_EQ(rgb[8 * 3] << 16 | rgb[8 * 3 + 1] << 8 | rgb[8 * 3 + 2], 0xFF5555);
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(rgb, 16, 16, png, error)) << error;
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

}  // namespace
}  // namespace leafwell

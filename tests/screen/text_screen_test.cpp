// Text screen operations within the screen's limits: what each writes, on
// which page, with which colours, and the cursor services.
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screen_rig.h"

namespace leafwell {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void Print(ScreenRig& rig, const std::vector<uint8_t>& text, uint8_t colour) {
  rig.screen.PrintAtCursor(text.data(), static_cast<uint16_t>(text.size()), colour);
}

TEST(PrintAtCursor, ShadeFillsTheWholePage) {
  ScreenRig rig;
  const auto before = rig.Memory();
  rig.screen.SetCursorPosition(1, 1);

  Print(rig, std::vector<uint8_t>(2000, 0xB0), 0x17);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(rig.Cell(row, column), 0x17B0) << row << "," << column;
    }
  }
  const uint32_t page = rig.pc.video_segment() * 16u;
  for (uint32_t at : Changes(before, rig.Memory())) {
    EXPECT_TRUE(at >= page && at < page + 4000) << std::hex << at;
  }
}

TEST(PrintAtCursor, WrapsIntoTheNextRowAndLeavesTheCursor) {
  ScreenRig rig;
  rig.Paint('.', 0x07);
  rig.screen.SetCursorPosition(3, 78);

  Print(rig, Bytes("ABCDE"), 0x1E);
  EXPECT_EQ(Characters(rig, 3, 76, 4, 80),
            "..ABC\n"
            ".....\n");
  EXPECT_EQ(Characters(rig, 3, 1, 4, 4),
            "....\n"
            "DE..\n");
  EXPECT_EQ(Attributes(rig, 4, 1, 4, 3), "1E 1E 07\n");
  EXPECT_EQ(rig.pc.cursor().row, 2);
  EXPECT_EQ(rig.pc.cursor().column, 77);
}

TEST(PrintAtCursor, ControlCharactersAreWrittenAsTheyAre) {
  ScreenRig rig;
  rig.screen.SetCursorPosition(10, 10);

  Print(rig, {0x07, 0x0A, 0x0D, 0x00, 0x08, 0x1B}, 0x70);
  EXPECT_EQ(rig.Cell(10, 10), 0x7007);
  EXPECT_EQ(rig.Cell(10, 11), 0x700A);
  EXPECT_EQ(rig.Cell(10, 12), 0x700D);
  EXPECT_EQ(rig.Cell(10, 13), 0x7000);
  EXPECT_EQ(rig.Cell(10, 14), 0x7008);
  EXPECT_EQ(rig.Cell(10, 15), 0x701B);
  EXPECT_EQ(rig.pc.stats().bell_count, 0u);
  EXPECT_EQ(rig.pc.cursor().row, 9);
  EXPECT_EQ(rig.pc.cursor().column, 9);
}

TEST(PrintAtCursor, EmptyTextChangesNoCell) {
  ScreenRig rig;
  rig.screen.SetCursorPosition(5, 5);
  const auto before = rig.Memory();

  rig.screen.PrintAtCursor(nullptr, 0, 0x4F);
  EXPECT_TRUE(Changes(before, rig.Memory()).empty());
}

// Colour 255 means "characters only" everywhere but RecolourRect, which
// writes it as attribute FFh.
struct ColourCase {
  const char* name;
  std::function<void(TextScreen&)> draw;
  bool attributes_kept;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class CharactersOnlyTest : public testing::TestWithParam<ColourCase> {};

TEST_P(CharactersOnlyTest, Colour255) {
  ScreenRig rig;
  rig.PaintPattern();
  std::vector<uint16_t> before(2000);
  for (int i = 0; i < 2000; ++i) before[i] = rig.Cell(i / 80 + 1, i % 80 + 1);
  rig.screen.SetCursorPosition(2, 2);

  GetParam().draw(rig.screen);
  int changed = 0;
  for (int i = 0; i < 2000; ++i) {
    const uint16_t now = rig.Cell(i / 80 + 1, i % 80 + 1);
    if (now == before[i]) continue;
    ++changed;
    if (GetParam().attributes_kept) {
      EXPECT_EQ(now >> 8, before[i] >> 8) << "cell " << i;
    } else {
      EXPECT_EQ(now, (before[i] & 0x00FF) | 0xFF00) << "cell " << i;
    }
  }
  EXPECT_GT(changed, 0);
}

const uint8_t kText[] = {'H', 'e', 'l', 'l', 'o'};

INSTANTIATE_TEST_SUITE_P(
    Operations, CharactersOnlyTest,
    testing::Values(
        ColourCase{"PrintAtCursor", [](TextScreen& s) { s.PrintAtCursor(kText, 5, 255); }, true},
        ColourCase{"FillRect", [](TextScreen& s) { s.FillRect(2, 2, 6, 9, 255, kVisiblePage); },
                   true},
        ColourCase{"DrawBox", [](TextScreen& s) { s.DrawBox(2, 2, 6, 9, 1, 255, kVisiblePage); },
                   true},
        ColourCase{"RecolourRect", [](TextScreen& s) { s.RecolourRect(2, 2, 6, 9, 255); }, false}),
    [](const testing::TestParamInfo<ColourCase>& p) { return p.param.name; });

TEST(FillRect, OneCell) {
  ScreenRig rig;
  rig.Paint('x', 0x07);
  const auto before = rig.Memory();

  rig.screen.FillRect(3, 5, 3, 5, 0x4E, kVisiblePage);
  EXPECT_EQ(rig.Cell(3, 5), 0x4E20);
  EXPECT_EQ(Changes(before, rig.Memory()).size(), 2u);
}

TEST(RecolourRect, ChangesAttributesOnly) {
  ScreenRig rig;
  rig.Paint('x', 0x07);

  rig.screen.RecolourRect(2, 3, 3, 5, 0x5A);
  EXPECT_EQ(Characters(rig, 1, 2, 4, 6),
            "xxxxx\n"
            "xxxxx\n"
            "xxxxx\n"
            "xxxxx\n");
  EXPECT_EQ(Attributes(rig, 1, 2, 4, 6),
            "07 07 07 07 07\n"
            "07 5A 5A 5A 07\n"
            "07 5A 5A 5A 07\n"
            "07 07 07 07 07\n");
}

struct FrameCase {
  uint16_t style;
  const char* picture;
};

class DrawBoxTest : public testing::TestWithParam<FrameCase> {};

TEST_P(DrawBoxTest, FramesTheRectangle) {
  ScreenRig rig;
  rig.Paint('.', 0x07);

  rig.screen.DrawBox(2, 2, 5, 6, GetParam().style, 0x1F, kVisiblePage);
  EXPECT_EQ(Characters(rig, 1, 1, 6, 7), GetParam().picture);
  EXPECT_EQ(Attributes(rig, 1, 1, 6, 7),
            "07 07 07 07 07 07 07\n"
            "07 1F 1F 1F 1F 1F 07\n"
            "07 1F 07 07 07 1F 07\n"
            "07 1F 07 07 07 1F 07\n"
            "07 1F 1F 1F 1F 1F 07\n"
            "07 07 07 07 07 07 07\n");
}

INSTANTIATE_TEST_SUITE_P(Styles, DrawBoxTest,
                         testing::Values(FrameCase{1,
                                                   ".......\n"
                                                   ".┌───┐.\n"
                                                   ".│...│.\n"
                                                   ".│...│.\n"
                                                   ".└───┘.\n"
                                                   ".......\n"},
                                         FrameCase{2,
                                                   ".......\n"
                                                   ".╔═══╗.\n"
                                                   ".║...║.\n"
                                                   ".║...║.\n"
                                                   ".╚═══╝.\n"
                                                   ".......\n"},
                                         FrameCase{3,
                                                   ".......\n"
                                                   ".╒═══╕.\n"
                                                   ".│...│.\n"
                                                   ".│...│.\n"
                                                   ".╘═══╛.\n"
                                                   ".......\n"},
                                         FrameCase{4,
                                                   ".......\n"
                                                   ".╓───╖.\n"
                                                   ".║...║.\n"
                                                   ".║...║.\n"
                                                   ".╙───╜.\n"
                                                   ".......\n"},
                                         FrameCase{0xB1,
                                                   ".......\n"
                                                   ".▒▒▒▒▒.\n"
                                                   ".▒...▒.\n"
                                                   ".▒...▒.\n"
                                                   ".▒▒▒▒▒.\n"
                                                   ".......\n"},
                                         // Only the low byte picks the style.
                                         FrameCase{0x0102,
                                                   ".......\n"
                                                   ".╔═══╗.\n"
                                                   ".║...║.\n"
                                                   ".║...║.\n"
                                                   ".╚═══╝.\n"
                                                   ".......\n"},
                                         FrameCase{0x012A,
                                                   ".......\n"
                                                   ".*****.\n"
                                                   ".*...*.\n"
                                                   ".*...*.\n"
                                                   ".*****.\n"
                                                   ".......\n"}));

TEST(DrawBox, SmallestBoxLeavesTheCentre) {
  ScreenRig rig;
  rig.Paint('.', 0x07);

  rig.screen.DrawBox(1, 1, 3, 3, 1, 0x07, kVisiblePage);
  EXPECT_EQ(Characters(rig, 1, 1, 3, 4),
            "┌─┐.\n"
            "│.│.\n"
            "└─┘.\n");
}

TEST(Pages, GivenPageIsWrittenAndTheActivePageStays) {
  ScreenRig rig;
  ASSERT_EQ(rig.PageSize(), 4096);
  const auto before = rig.Memory();

  rig.screen.FillRect(1, 1, 25, 80, 0x1F, 1);
  rig.screen.DrawBox(1, 1, 25, 80, 2, 0x1E, 1);
  const uint32_t page1 = 0xB8000 + 0x1000;
  for (uint32_t at : Changes(before, rig.Memory())) {
    ASSERT_TRUE(at >= page1 && at < page1 + 4000) << std::hex << at;
  }
  EXPECT_EQ(rig.pc.memory()[page1], 0xC9);
  EXPECT_EQ(rig.pc.memory()[page1 + 1], 0x1E);
  EXPECT_EQ(rig.pc.memory()[page1 + 162], 0x20);
  EXPECT_EQ(rig.pc.memory()[page1 + 163], 0x1F);
  EXPECT_EQ(rig.pc.memory()[page1 + 3998], 0xBC);
}

TEST(Pages, MinusOneAndTheOtherOperationsUseTheActivePage) {
  ScreenRig rig;
  rig.BiosByte(0x62) = 2;  // the BIOS displays page 2
  const auto before = rig.Memory();

  rig.screen.FillRect(1, 1, 1, 2, 0x2F, kVisiblePage);
  rig.screen.DrawBox(2, 1, 4, 3, 1, 0x2F, kVisiblePage);
  rig.screen.RecolourRect(5, 1, 5, 1, 0x3F);
  rig.screen.SetCursorPosition(6, 1);
  const uint8_t text[] = {'P'};
  rig.screen.PrintAtCursor(text, 1, 0x4F);
  uint16_t saved[3] = {};
  rig.screen.SaveRect(1, 1, 1, 3, saved, 3);
  rig.screen.RestoreRect(7, 1, 7, 3, saved, 3);

  EXPECT_EQ(Characters(rig, 1, 1, 7, 3, 2),
            "   \n"
            "┌─┐\n"
            "│ │\n"
            "└─┘\n"
            "   \n"
            "P  \n"
            "   \n");
  EXPECT_EQ(Attributes(rig, 1, 1, 7, 3, 2),
            "2F 2F 07\n"
            "2F 2F 2F\n"
            "2F 07 2F\n"
            "2F 2F 2F\n"
            "3F 07 07\n"
            "4F 07 07\n"
            "2F 2F 07\n");
  const uint32_t page2 = 0xB8000 + 2 * 0x1000;
  for (uint32_t at : Changes(before, rig.Memory())) {
    // The cursor of page 2 lives in the BIOS data area.
    if (at == 0x450 + 4 || at == 0x450 + 5) continue;
    ASSERT_TRUE(at >= page2 && at < page2 + 4000) << std::hex << at;
  }
}

TEST(SaveRect, WholeScreenRoundTrip) {
  ScreenRig rig;
  rig.PaintPattern();
  std::vector<uint16_t> pattern;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) pattern.push_back(rig.Cell(row, column));
  }
  std::vector<uint16_t> buffer(2000);

  rig.screen.SaveRect(1, 1, 25, 80, buffer.data(), buffer.size());
  EXPECT_EQ(buffer, pattern);  // row 1 first, each row left to right

  rig.screen.FillRect(1, 1, 25, 80, 0x00, kVisiblePage);
  rig.screen.RestoreRect(1, 1, 25, 80, buffer.data(), buffer.size());
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(rig.Cell(i / 80 + 1, i % 80 + 1), pattern[i]) << i;
}

TEST(SaveRect, PartOfTheScreenIsWalkedWithoutGaps) {
  ScreenRig rig;
  rig.PaintPattern();
  uint16_t buffer[6] = {};

  rig.screen.SaveRect(4, 10, 5, 12, buffer, 6);
  EXPECT_EQ(buffer[0], rig.Cell(4, 10));
  EXPECT_EQ(buffer[2], rig.Cell(4, 12));
  EXPECT_EQ(buffer[3], rig.Cell(5, 10));
  EXPECT_EQ(buffer[5], rig.Cell(5, 12));

  rig.screen.RestoreRect(20, 1, 20, 6, buffer, 6);  // the same cells in one row
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.Cell(20, 1 + i), buffer[i]);
}

TEST(Cursor, HideAndShowKeepTheScanLines) {
  ScreenRig rig;
  rig.screen.SetCursorShape(0x06, 0x07);

  rig.screen.HideCursor();
  rig.screen.HideCursor();
  EXPECT_FALSE(rig.pc.cursor_visible());
  EXPECT_EQ(rig.pc.cursor().start, 0x26);
  rig.screen.ShowCursor();
  EXPECT_TRUE(rig.pc.cursor_visible());
  EXPECT_EQ(rig.pc.cursor().start, 0x06);
  EXPECT_EQ(rig.pc.cursor().end, 0x07);

  rig.screen.SetCursorShape(0xC5, 0x09);  // bits 6-7 are cleared by a show
  rig.screen.ShowCursor();
  EXPECT_EQ(rig.pc.cursor().start, 0x05);
  EXPECT_EQ(rig.pc.cursor().end, 0x09);
}

TEST(Cursor, StateRoundTrip) {
  ScreenRig rig;
  rig.screen.SetCursorPosition(5, 10);
  rig.screen.SetCursorShape(0x02, 0x05);

  const CursorState state = rig.screen.GetCursorState();
  EXPECT_EQ(state, 0x04090205u);

  rig.screen.SetCursorPosition(25, 80);
  rig.screen.HideCursor();
  rig.screen.SetCursorState(state);
  EXPECT_EQ(rig.pc.cursor().row, 4);
  EXPECT_EQ(rig.pc.cursor().column, 9);
  EXPECT_EQ(rig.pc.cursor().start, 0x02);
  EXPECT_EQ(rig.pc.cursor().end, 0x05);
}

TEST(Cursor, ServicesWorkOnTheActivePage) {
  ScreenRig rig;
  rig.BiosByte(0x62) = 3;

  rig.screen.SetCursorPosition(2, 7);
  EXPECT_EQ(rig.BiosByte(0x50 + 2 * 3), 6);  // column of page 3's cursor
  EXPECT_EQ(rig.BiosByte(0x51 + 2 * 3), 1);
  EXPECT_EQ(rig.BiosByte(0x50), 0);  // page 0's cursor stays
  EXPECT_EQ(rig.screen.GetCursorState() >> 16, 0x0106u);
}

TEST(ReadMemoryByte, ReadsAnyAddress) {
  ScreenRig rig;
  rig.pc.memory()[0x12345] = 0xE7;

  EXPECT_EQ(rig.screen.ReadMemoryByte(0x1234, 0x0005), 0xE7);
  EXPECT_EQ(rig.screen.ReadMemoryByte(0x1000, 0x2345), 0xE7);
}

TEST(ScreenInfo, IdentifiedByTheFirstVideoOperationOnly) {
  ScreenRig rig(ConfigFor(1));
  rig.screen.SetCursorPosition(1, 1);
  rig.screen.HideCursor();
  EXPECT_EQ(rig.info.video_segment, 0);

  rig.screen.FillRect(1, 1, 1, 1, 0x70, kVisiblePage);
  EXPECT_EQ(rig.info.video_segment, 0xB000);
  EXPECT_EQ(rig.info.adapter_code, 1);
  EXPECT_EQ(rig.Cell(1, 1), 0x7020);
  const uint64_t reads = rig.pc.stats().port_reads[0x3BA];
  rig.screen.FillRect(1, 1, 1, 1, 0x70, kVisiblePage);
  EXPECT_EQ(rig.pc.stats().port_reads[0x3BA], reads);
}

}  // namespace
}  // namespace leafwell

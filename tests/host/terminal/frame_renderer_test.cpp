#include "host/terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "emulated_terminal.h"
#include "host/terminal/ascii_stand_ins.h"
#include "host/terminal/attribute_sgr.h"
#include "screen_match.h"

namespace leafwell {
namespace {

TEST(AsciiStandInsTest, EveryCharacterHasAPrintableStandIn) {
  for (int c = 0; c < 256; ++c) {
    const char stand_in = Cp437Ascii(static_cast<uint8_t>(c));
    EXPECT_TRUE(stand_in >= 0x20 && stand_in < 0x7F) << "character " << c;
  }
}

TEST(AsciiStandInsTest, LinesAndShades) {
  EXPECT_EQ(Cp437Ascii(0xC9), '+');
  EXPECT_EQ(Cp437Ascii(0xCD), '=');
  EXPECT_EQ(Cp437Ascii(0xC4), '-');
  EXPECT_EQ(Cp437Ascii(0xBA), '|');
  EXPECT_EQ(Cp437Ascii(0xB0), ':');
  EXPECT_EQ(Cp437Ascii(0xDB), '#');
  EXPECT_EQ(Cp437Ascii(0x18), '^');
  EXPECT_EQ(Cp437Ascii(0x82), 'e');
  EXPECT_EQ(Cp437Ascii('q'), 'q');
}

struct SgrCase {
  const char* name;
  ColourMode mode;
  int from;  // -1: the terminal's pen is unknown
  uint8_t to;
  const char* expected;
};

TEST(AttributeSgrTest, SequencesNameWhatChanges) {
  const SgrCase cases[] = {
      // CGA order: blue background 1 is ANSI 4, red 4 is ANSI 1.
      {"white on blue", ColourMode::kAnsi16, -1, 0x17, "\x1b[0;37;44m"},
      {"bright white on red", ColourMode::kAnsi16, -1, 0x4F, "\x1b[0;97;41m"},
      {"brown on cyan", ColourMode::kAnsi16, -1, 0x36, "\x1b[0;33;46m"},
      {"blink", ColourMode::kAnsi16, -1, 0x9E, "\x1b[0;5;93;44m"},
      {"foreground only", ColourMode::kAnsi16, 0x17, 0x1E, "\x1b[93m"},
      {"background only", ColourMode::kAnsi16, 0x17, 0x27, "\x1b[42m"},
      {"blink off", ColourMode::kAnsi16, 0x97, 0x17, "\x1b[25m"},
      {"nothing", ColourMode::kAnsi16, 0x17, 0x17, ""},
      {"true brown", ColourMode::kTrueColour, -1, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {"true change", ColourMode::kTrueColour, 0x06, 0x0E, "\x1b[38;2;255;255;85m"},
      {"mono plain", ColourMode::kMonochrome, -1, 0x07, "\x1b[0m"},
      {"mono bright", ColourMode::kMonochrome, -1, 0x0F, "\x1b[0;1m"},
      {"mono reverse", ColourMode::kMonochrome, -1, 0x70, "\x1b[0;7m"},
      {"mono reverse off", ColourMode::kMonochrome, 0x70, 0x07, "\x1b[27m"},
      {"mono colour is plain", ColourMode::kMonochrome, 0x07, 0x17, ""},
  };
  for (const SgrCase& c : cases) {
    ByteBuffer out;
    const Pen from = PenFor(static_cast<uint8_t>(c.from), c.mode);
    AppendPenChange(out, c.from < 0 ? nullptr : &from, PenFor(c.to, c.mode), c.mode);
    EXPECT_EQ(std::string(out.data(), out.size()), c.expected) << c.name;
  }
}

class FrameRendererTest : public ::testing::Test {
 protected:
  static constexpr int kColumns = 80, kRows = 25;

  FrameRendererTest() : cells_(kColumns * kRows, 0x07B0) {}

  std::string Render(FrameRenderer& renderer, int terminal_columns = kColumns,
                     int terminal_rows = kRows) {
    const Frame frame{cells_.data(), kColumns, kRows, cursor_row_, cursor_column_, cursor_on_};
    ByteBuffer out;
    renderer.Render(frame, terminal_columns, terminal_rows, out);
    return std::string(out.data(), out.size());
  }
  void Set(int row, int column, uint16_t cell) { cells_[row * kColumns + column] = cell; }

  std::vector<uint16_t> cells_;
  int cursor_row_ = 0, cursor_column_ = 0;
  bool cursor_on_ = false;
};

TEST_F(FrameRendererTest, WritesOnlyTheCellsThatChanged) {
  FrameRenderer renderer({ColourMode::kAnsi16, true});
  const std::string first = Render(renderer);
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u) << "the first frame clears";
  EXPECT_EQ(Render(renderer), "") << "an unchanged frame writes nothing";

  Set(3, 10, 0x0758);  // X, same colours
  EXPECT_EQ(Render(renderer), "\x1b[4;11HX");
  Set(3, 11, 0x1758);  // X on blue, right after it: the cursor is there already
  EXPECT_EQ(Render(renderer), "\x1b[44mX");
  Set(0, 4, 0x1758);
  EXPECT_EQ(Render(renderer), "\x1b[;5HX");
  Set(0, 0, 0x1741);
  Set(0, 2, 0x1742);  // a gap of one cell in another pen: moved over
  EXPECT_EQ(Render(renderer),
            "\rA\x1b[C"
            "B");
}

TEST_F(FrameRendererTest, CursorTakesTheShortestWay) {
  struct Step {
    const char* name;
    int row, column;
    uint16_t cell;
    const char* expected;
  };
  const Step steps[] = {
      {"place unknown: absolute", 3, 10, 0x0758, "\x1b[4;11HX"},
      {"long gap: forward", 3, 14, 0x0758, "\x1b[3CX"},
      {"one cell in the pen: rewritten", 3, 16, 0x0758, "\u2591X"},
      {"next row, first column", 4, 0, 0x0758, "\r\nX"},
      {"a position as short as a new line", 5, 2, 0x0758, "\x1b[6;3HX"},
      {"back to the row's start", 5, 0, 0x0758, "\rX"},
      {"a gap as long as its move: rewritten", 5, 3, 0x0759, "\u2591XY"},
      {"farther on the row", 5, 20, 0x0759, "\x1b[16CY"},
      {"backwards on the row", 5, 12, 0x0759, "\r\x1b[12CY"},
      {"the last column", 6, 79, 0x0758, "\x1b[7;80HX"},
      {"after the last column: absolute", 7, 0, 0x0758, "\x1b[8HX"},
  };
  FrameRenderer renderer({ColourMode::kAnsi16, true});
  Render(renderer);
  EmulatedTerminal terminal(kRows, kColumns);
  for (const Step& step : steps) {
    Set(step.row, step.column, step.cell);
    const std::string out = Render(renderer);
    EXPECT_EQ(out, step.expected) << step.name;
    terminal.Feed(out);
  }
  Render(renderer);
  renderer.Invalidate();
  terminal.Feed(Render(renderer));
  EXPECT_EQ(CompareScreen(terminal, cells_, kColumns, ColourMode::kAnsi16, true), "");
}

TEST_F(FrameRendererTest, CursorFollowsTheBiosCursor) {
  FrameRenderer renderer({ColourMode::kAnsi16, true});
  Render(renderer);
  cursor_on_ = true;
  cursor_row_ = 5;
  cursor_column_ = 7;
  EXPECT_EQ(Render(renderer), "\x1b[6;8H\x1b[?25h");
  cursor_column_ = 9;
  EXPECT_EQ(Render(renderer), "\x1b[2C") << "a short move forward on the same row";
  cursor_on_ = false;
  EXPECT_EQ(Render(renderer), "\x1b[?25l");
}

TEST_F(FrameRendererTest, EmulatorShowsEveryFrameExactly) {
  // Random changes, small and large, in each mode and on a terminal of the
  // screen's size (writes reach the last column) and larger ones (the screen
  // centred).
  struct Setup {
    ColourMode mode;
    bool utf8;
    int columns, rows;
  };
  const Setup setups[] = {{ColourMode::kAnsi16, true, 80, 25},
                          {ColourMode::kTrueColour, true, 100, 30},
                          {ColourMode::kMonochrome, true, 80, 25},
                          {ColourMode::kAnsi16, false, 81, 26}};
  std::mt19937 random(7);
  for (const Setup& s : setups) {
    FrameRenderer renderer({s.mode, s.utf8});
    EmulatedTerminal terminal(s.rows, s.columns, s.utf8);
    for (int frame = 0; frame < 40; ++frame) {
      const int changes = frame % 5 == 0 ? 2000 : static_cast<int>(random() % 30);
      for (int k = 0; k < changes; ++k) {
        const int i = static_cast<int>(random() % cells_.size());
        cells_[i] = static_cast<uint16_t>(random() & 0xFFFF);
      }
      cursor_on_ = random() % 2 == 0;
      cursor_row_ = static_cast<int>(random() % kRows);
      cursor_column_ = static_cast<int>(random() % kColumns);
      const std::string out = Render(renderer, s.columns, s.rows);
      if (!s.utf8) {
        for (char c : out) ASSERT_LT(static_cast<uint8_t>(c), 0x80) << "fallback mode";
      }
      terminal.Feed(out);
      ASSERT_EQ(CompareScreen(terminal, cells_, kColumns, s.mode, s.utf8), "")
          << "frame " << frame << " in mode " << static_cast<int>(s.mode);
      ASSERT_EQ(terminal.cursor_visible(), cursor_on_) << "frame " << frame;
      if (cursor_on_) {
        ASSERT_EQ(terminal.cursor_row(), ScreenTop(terminal, kRows) + cursor_row_);
        ASSERT_EQ(terminal.cursor_column(), ScreenLeft(terminal, kColumns) + cursor_column_);
      }
    }
  }
}

TEST_F(FrameRendererTest, SmallTerminalGetsAMessageUntilEnlarged) {
  FrameRenderer renderer({ColourMode::kAnsi16, true});
  EmulatedTerminal terminal(20, 60);
  terminal.Feed(Render(renderer, 60, 20));
  EXPECT_NE(terminal.RowText(0).find("at least 80 x 25"), std::string::npos) << terminal.RowText(0);
  EXPECT_NE(terminal.RowText(1).find("60 x 20"), std::string::npos) << terminal.RowText(1);
  EXPECT_EQ(Render(renderer, 60, 20), "") << "the message is written once";

  terminal.Resize(25, 80);
  terminal.Feed(Render(renderer, 80, 25));
  EXPECT_EQ(CompareScreen(terminal, cells_, kColumns, ColourMode::kAnsi16, true), "");
}

// A book in another code page: its glyphs, UTF-8 or ASCII stand-ins where
// code page 437 has the character too; a new page redraws everything.
TEST_F(FrameRendererTest, TheBooksCodePageGivesTheGlyphs) {
  const CodePage& cyrillic = *FindCodePage(866);
  Set(0, 0, 0x1786);  // Ж
  Set(0, 1, 0x17C9);  // ╔, on every page
  Set(0, 2, 0x17F8);  // °
  for (bool utf8 : {true, false}) {
    FrameRenderer renderer({ColourMode::kAnsi16, utf8, &cyrillic});
    EmulatedTerminal terminal(kRows, kColumns, utf8);
    terminal.Feed(Render(renderer));
    EXPECT_EQ(CompareScreen(terminal, cells_, kColumns, ColourMode::kAnsi16, utf8, cyrillic), "");
    EXPECT_EQ(renderer.glyph(0x86).length, utf8 ? 2 : 1);
    EXPECT_EQ(renderer.glyph(0x86).bytes[0], utf8 ? '\xD0' : '?');
    EXPECT_EQ(renderer.glyph(0xC9).bytes[0], utf8 ? '\xE2' : '+');
    EXPECT_EQ(renderer.glyph(0xF8).bytes[0], utf8 ? '\xC2' : 'o');
  }
  FrameRenderer renderer({ColourMode::kAnsi16, true, &cyrillic});
  EmulatedTerminal terminal(kRows, kColumns);
  terminal.Feed(Render(renderer));
  renderer.SetCodePage(*FindCodePage(737));
  terminal.Feed(Render(renderer));
  EXPECT_EQ(
      CompareScreen(terminal, cells_, kColumns, ColourMode::kAnsi16, true, *FindCodePage(737)), "")
      << "the new page's glyphs everywhere";
}

TEST_F(FrameRendererTest, InvalidateRedrawsEverything) {
  FrameRenderer renderer({ColourMode::kAnsi16, true});
  Render(renderer);
  renderer.Invalidate();
  EmulatedTerminal terminal(25, 80);
  terminal.Feed("garbage from another program");
  terminal.Feed(Render(renderer));
  EXPECT_EQ(CompareScreen(terminal, cells_, kColumns, ColourMode::kAnsi16, true), "");
}

}  // namespace
}  // namespace leafwell

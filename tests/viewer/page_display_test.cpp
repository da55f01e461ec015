// Page display: window geometry, frame and shadow, arrows, colours, emphasis
// spans, link placement and first letters, as they end up on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted/picture_assert.h"
#include "tests/book/hand_built_book.h"
#include "tests/viewer/viewer_test_support.h"

namespace leafwell {
namespace {

using test::MakeBook;
using test::MakePage;
using test::StartViewer;

constexpr uint8_t kShade = 0xB0;

// The page of the geometry example: 3 rows x 20 columns at top 5, left 10.
PageSpec ExamplePage() {
  PageSpec page = MakePage(5, 10, 3, 20);
  page.frame_style = -2;
  page.lines = {"Hello"};
  return page;
}

TEST(PageDisplayTest, WindowFrameShadowAndTextOverTheShadedBackground) {
  auto machine = StartViewer(MakeBook({ExamplePage()}));
  const ScreenPicture screen = machine->ScreenUnderPointer();

  // Rows 4 to 11 and columns 9 to 34: the frame on rows 5 and 9 and columns
  // 10 and 31, the blank margin in column 11, the text from column 12 to 30,
  // the shadow in columns 32-33 of rows 6-9 and columns 12-33 of row 10.
  EXPECT_PICTURE_EQ(screen.Crop(4, 9, 11, 34), R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░
░╔════════════════════╗░░░
░║ Hello              ║░░░
░║                    ║░░░
░║                    ║░░░
░╚════════════════════╝░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░

1717171717171717171717171717171717171717171717171717
171F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F171717
171F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F080817
171F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F080817
171F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F080817
171F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F080817
1717170808080808080808080808080808080808080808080817
1717171717171717171717171717171717171717171717171717
)");
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (r >= 4 && r <= 11 && c >= 9 && c <= 34) continue;
      ASSERT_EQ(screen.cell(r, c), 0x1700 | kShade) << "row " << r << ", column " << c;
    }
  }
  EXPECT_FALSE(machine->pc().cursor_visible());
  EXPECT_TRUE(machine->pc().mouse_pointer_visible());
}

TEST(PageDisplayTest, ArrowsShowANextPageAndAWayBack) {
  struct Case {
    bool next_page;
    int16_t history_depth;
    bool down_arrow, up_arrow;
  };
  const Case cases[] = {
      {false, 0, false, false},
      {true, 0, true, false},
      {false, 2, false, true},
      {true, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "next page " << c.next_page << ", history depth " << c.history_depth);
    PageSpec page = ExamplePage();
    page.next_page = c.next_page;
    auto machine = StartViewer(MakeBook({page}));
    machine->viewer().HistoryDepth = c.history_depth;
    machine->viewer().ShowPage();
    const ScreenPicture screen = machine->ScreenUnderPointer();
    // Down arrow at (bottom - 1, right), up arrow at (top + 1, right), in the
    // ArrowColour of text colour 1Fh: 71h. Otherwise the frame stays.
    EXPECT_EQ(screen.cell(8, 31), c.down_arrow ? 0x7119 : 0x1FBA);
    EXPECT_EQ(screen.cell(6, 31), c.up_arrow ? 0x7118 : 0x1FBA);
  }
}

struct ColourCase {
  uint8_t text_colour, arrow_colour;
  uint8_t link_colour, selected_link_colour;
};

class PageColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PageColourTest, ArrowAndSelectedLinkColoursComeFromThePageColours) {
  const ColourCase& c = GetParam();
  PageSpec page = MakePage(5, 10, 3, 20);
  page.text_colour = c.text_colour;
  page.link_colour = c.link_colour;
  page.next_page = true;
  page.links = {{1, 2, 1, "go"}};
  auto machine = StartViewer(MakeBook({page}));
  EXPECT_EQ(machine->ScreenUnderPointer().attribute(8, 31), c.arrow_colour);
  EXPECT_EQ(machine->ScreenUnderPointer().attribute(6, 13), c.link_colour);
  machine->viewer().HighlightLink();
  EXPECT_EQ(machine->ScreenUnderPointer().attribute(6, 13), c.selected_link_colour);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageColourTest,
    ::testing::Values(ColourCase{0x07, 0x70, 0x0F, 112}, ColourCase{0x1F, 0x71, 0x0E, 112},
                      ColourCase{0x4F, 0x74, 0x10, 15}, ColourCase{0x70, 0x07, 0x31, 15},
                      ColourCase{0x7F, 0x77, 0x70, 15}, ColourCase{0x9E, 0x69, 0x8F, 15}));

TEST(PageDisplayTest, MonochromeReplacesThePageColours) {
  PageSpec page = MakePage(5, 10, 3, 20);
  page.frame_colour = 0x1F, page.text_colour = 0x71, page.emphasis_colour = 0x1A;
  page.link_colour = 0x31;
  page.next_page = true;
  page.lines = {
      "\x01"
      "em\x01"};
  page.links = {{2, 1, 1, "link"}};
  MachineOptions options;
  options.machine.command_tail = "/b";
  auto machine = StartViewer(MakeBook({page}), options);
  const ScreenPicture screen = machine->ScreenUnderPointer();
  EXPECT_EQ(screen.cell(1, 1), 0x0700 | kShade);  // the background in grey on black
  EXPECT_EQ(screen.attribute(5, 10), 0x07);       // frame
  EXPECT_EQ(screen.attribute(6, 11), 0x07);       // interior
  EXPECT_EQ(screen.attribute(6, 12), 0x0F);       // emphasis
  EXPECT_EQ(screen.attribute(7, 12), 0x0F);       // link
  EXPECT_EQ(screen.attribute(8, 31), 0x70);       // down arrow
  machine->viewer().HighlightLink();
  EXPECT_EQ(machine->ScreenUnderPointer().attribute(7, 12), 0x70);  // the selected link
}

// Emphasis spans on one row, as the attributes of positions 1 to columns - 1:
// '*' for EmphasisColour, '.' for TextColour.
struct EmphasisCase {
  const char* name;
  uint8_t columns;
  std::string line;
  std::string shown;       // the characters of positions 1..columns - 1
  std::string emphasised;  // per position
};

std::string Dots(size_t count) { return std::string(count, '.'); }
std::string Stars(size_t count) { return std::string(count, '*'); }

TEST(PageDisplayTest, EmphasisSpansPairMarkersFromTheLeft) {
  const EmphasisCase cases[] = {
      {"markers at 5 and 12", 20,
       "aaaa\x01"
       "bbbbbb\x01"
       "cc",
       "aaaa bbbbbb cc     ", Dots(4) + Stars(8) + Dots(7)},
      {"a lone marker at 49 of 78 columns", 78,
       std::string(48, 'x') + "\x01"
                              "yz",
       std::string(48, 'x') + " yz" + std::string(26, ' '), Dots(48) + Stars(29)},
      {"three markers", 20,
       "a\x01"
       "bcd\x01"
       "efgh\x01"
       "ij",
       "a bcd efgh ij      ", Dots(1) + Stars(5) + Dots(4) + Stars(9)},
      {"a closing marker at columns - 1 ends the search", 20,
       "ab\x01" + std::string(15, 'c') + "\x01", "ab " + std::string(15, 'c') + " ",
       Dots(2) + Stars(17)},
      {"an opening marker at columns - 1", 20, std::string(18, 'd') + "\x01",
       std::string(18, 'd') + " ", Dots(18) + Stars(1)},
      {"no markers", 20, "plain", "plain              ", Dots(19)},
  };
  for (const EmphasisCase& c : cases) {
    SCOPED_TRACE(c.name);
    PageSpec page = MakePage(3, 1, 2, c.columns);
    page.lines = {c.line};
    auto machine = StartViewer(MakeBook({page}));
    const ScreenPicture screen = machine->ScreenUnderPointer();
    // Position p of text row 1 lies in column left + 1 + p on row top + 1.
    std::string shown, emphasised;
    for (int p = 1; p <= c.columns - 1; ++p) {
      shown += static_cast<char>(screen.character(4, 2 + p));
      const uint8_t attribute = screen.attribute(4, 2 + p);
      EXPECT_TRUE(attribute == 0x1E || attribute == 0x1F) << "position " << p;
      emphasised += attribute == 0x1E ? '*' : '.';
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(emphasised, c.emphasised);
    EXPECT_EQ(screen.attribute(4, 2), 0x1F);  // the margin
  }
}

TEST(PageDisplayTest, AnOpeningMarkerAtTheLastPositionGivesNoSpan) {
  // Position columns is never shown; its span would run backwards.
  PageSpec page = MakePage(3, 1, 1, 20);
  page.lines = {std::string(19, 'a') + "\x01"};
  auto machine = StartViewer(MakeBook({page}));
  const ScreenPicture screen = machine->ScreenUnderPointer();
  for (int column = 2; column <= 22; ++column) {
    EXPECT_NE(screen.attribute(4, column), 0x1E) << "column " << column;
  }
  EXPECT_EQ(machine->viewer().TextRows[0][19], ' ');
}

TEST(PageDisplayTest, EmphasisSeesLinkTextsAndLinksKeepTheirColour) {
  // The link text "a\x01b" at position 3 opens a span that the line's own
  // marker at position 10 closes; the link's cells stay in LinkColour and its
  // marker shows as a blank.
  PageSpec page = MakePage(3, 1, 1, 20);
  page.lines = {"xy       \x01z"};
  page.links = {{1, 3, 1,
                 "a\x01"
                 "b"}};
  auto machine = StartViewer(MakeBook({page}));
  const ScreenPicture row = machine->ScreenUnderPointer().Crop(4, 1, 4, 22);
  EXPECT_PICTURE_EQ(row, R"(
║ xya b     z        ║

1F1F1F70707070701E1E1E1E1F1F1F1F1F1F1F1F1F1F
)");
}

TEST(PageDisplayTest, LinkTextsArePlacedAndColouredWithACellOnEitherSide) {
  // PackedPosition row 2, column 5, six characters: positions 5 to 10 of row
  // 2, cells left + 5 to left + 12 of screen row top + 2.
  PageSpec page = MakePage(5, 10, 3, 20);
  page.lines = {"", "    ......"};
  page.links = {{2, 5, 1, "Abcdef"}, {3, 1, 1, "x"}};
  auto machine = StartViewer(MakeBook({page}));
  EXPECT_PICTURE_EQ(machine->ScreenUnderPointer().Crop(7, 10, 7, 31), R"(
║     Abcdef         ║

1F1F1F1F1F70707070707070701F1F1F1F1F1F1F1F1F
)");
  const LinkSlotEntry& slot = machine->viewer().LinkSlot[0];
  EXPECT_EQ(slot.packed_position, 2 * 256 + 5);
  EXPECT_EQ(slot.length, 6);
  EXPECT_EQ(slot.target_page, 1);
}

TEST(PageDisplayTest, FirstLettersSkipBlanksAndNulsAndFoldLowerCase) {
  struct Case {
    const char* text;
    size_t length;
    int16_t first_letter;
  };
  const Case cases[] = {
      {"   ", 3, -1},      {" x", 2, 0x58},  {"\0\0q", 3, 'Q'}, {"Zed", 3, 'Z'},
      {"9 lives", 7, '9'}, {"\0 \0", 3, -1}, {"\xE1", 1, 0xE1}, {"{", 1, '{'},
  };
  PageSpec page = MakePage(1, 1, 10, 40);
  int row = 1;
  for (const Case& c : cases)
    page.links.push_back({static_cast<uint8_t>(row++), 2, 1, std::string(c.text, c.length)});
  auto machine = StartViewer(MakeBook({page}));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(machine->viewer().LinkSlot[i].first_letter, cases[i].first_letter)
        << "link text " << ::testing::PrintToString(std::string(cases[i].text, cases[i].length));
  }
}

TEST(PageDisplayTest, ALongLineIsCutAtColumnsAndShowsColumnsMinusOne) {
  PageSpec page = MakePage(5, 10, 1, 20);
  page.lines = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"};
  auto machine = StartViewer(MakeBook({page}));
  const Viewer& viewer = machine->viewer();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(viewer.TextRows[0]), 20),
            "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(machine->ScreenUnderPointer().Crop(6, 10, 6, 31).RowText(1), "║ ABCDEFGHIJKLMNOPQRS║");
}

TEST(PageDisplayTest, PageNumbersOutsideTheBookShowPageOne) {
  std::vector<PageSpec> pages = {MakePage(2, 2, 2, 10), MakePage(9, 9, 2, 10),
                                 MakePage(14, 14, 2, 10)};
  auto machine = StartViewer(MakeBook(pages));
  Viewer& viewer = machine->viewer();
  for (const int16_t page : {int16_t{0}, int16_t{4}, int16_t{-5}, int16_t{32767}}) {
    SCOPED_TRACE(page);
    viewer.CurrentPage = 3;
    viewer.ShowPage();
    ASSERT_EQ(viewer.PageWindow.top, 14);
    viewer.CurrentPage = page;
    viewer.ShowPage();
    EXPECT_EQ(viewer.CurrentPage, 1);
    EXPECT_EQ(viewer.PageWindow.top, 2);
    // The old page is gone: the background is back where it stood.
    EXPECT_EQ(machine->ScreenUnderPointer().cell(14, 14), 0x1700 | kShade);
  }
}

TEST(PageDisplayTest, ShowsAHandAssembledBook) {
  // Bytes assembled by hand, not by the writer: a fault shared by the writer
  // and the viewer's reading cannot hide here.
  std::vector<uint8_t> file(leafwell::testing::kHandBuiltProgramSize, 0);
  const std::vector<uint8_t> book = leafwell::testing::HandBuiltBytes();
  file.insert(file.end(), book.begin(), book.end());
  auto machine = StartViewer(file);
  const Viewer& viewer = machine->viewer();
  ASSERT_EQ(viewer.LinkCount, 3);
  EXPECT_EQ(viewer.LinkSlot[1].target_page, 1);
  EXPECT_EQ(viewer.LinkSlot[1].first_letter, 'H');
  // Window at top 3, left 5, 3 rows x 30 columns, frame style -2.
  EXPECT_PICTURE_EQ(machine->ScreenUnderPointer().Crop(3, 5, 8, 38), R"(
╔══════════════════════════════╗░░
║ A bc next                    ║░░
║                              ║░░
║ Hi  you  -----│  next        ↓░░
╚══════════════════════════════╝░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░

1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1717
1F1F1F1F1F1F7070707070701F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F0808
1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F0808
1F707070701E1E1E1E1E1F1F1F1F1F1F1F1F7070707070701F1F1F1F1F1F1F710808
1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F1F0808
17170808080808080808080808080808080808080808080808080808080808080808
)");
}

}  // namespace
}  // namespace leafwell

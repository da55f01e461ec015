// Books that break the format's limits: each a small fixture, written by the
// writer and then patched. None may crash the viewer or make it touch memory
// outside its tables, rows and the screen; each shows what the viewer chose
// to do with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/scripted/scripted_run.h"
#include "tests/viewer/viewer_test_support.h"

namespace leafwell {
namespace {

using test::HeaderOf;
using test::LayoutOf;
using test::MakeBook;
using test::MakePage;
using test::PatchU16;
using test::PatchU32;

constexpr uint16_t kShadedCell = 0x17B0;

// PageRecord byte offsets.
constexpr uint32_t kColumnsByte = 2, kStyleWord = 4, kLinkCountByte = 10;
// PageLinkRecord and LinkRecord field offsets.
constexpr uint32_t kPackedWord = 0, kLinkNumberWord = 2;
constexpr uint32_t kTargetWord = 0, kTextPositionDword = 2, kTextLengthWord = 6;

// A page with a link, emphasis and a next page, at top 4, left 6.
PageSpec OrdinaryPage() {
  PageSpec page = MakePage(4, 6, 3, 30);
  page.frame_style = -1;
  page.next_page = true;
  page.lines = {"Some \x01words\x01 here", "", "end"};
  page.links = {{2, 3, 2, "link"}};
  return page;
}

std::vector<uint8_t> TwoPageFile(PageSpec first) {
  return MakeProgramFile(MakeBook({first, OrdinaryPage()}));
}

// The link table entry of page 1's link i (from 1).
uint32_t LinkEntry(const std::vector<uint8_t>& file, uint32_t i) {
  const uint32_t page_link = LayoutOf(file, 1).page_links + (i - 1) * kPageLinkRecordSize;
  const uint16_t number = ReadU16(&file[page_link + kLinkNumberWord]);
  return HeaderOf(file).link_table_position + (number - 1u) * kLinkRecordSize;
}

struct Fixture {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  // What the viewer made of it, seen right after page 1 was shown.
  std::function<void(const RunResult&)> check;
};

// Keys and clicks that touch every path: selection, vertical moves, letter
// search, following, going back, the next page, clicks on the text and on
// the arrow cells. The run then leaves with Esc.
constexpr const char* kEverything =
    "Tab Down Up Right Left ShiftTab l Enter PgUp PgDn PgUp move:6,10 click:left "
    "move:5,37 click:left move:7,37 click:left move:1,1 click:left move:25,80 click:left";

// Finding in the book: the search and its next hits, the title index and its
// pages (negative page numbers while it shows), Home and the wheel.
constexpr const char* kFinding =
    "/ e Enter F3 F3 / Space Enter F3 F1 Down Enter PgUp PgDn l Enter PgUp PgUp Home "
    "wheel:down wheel:up";

const Snapshot& FirstPage(const RunResult& result) { return result.final; }

std::vector<Fixture> Fixtures() {
  return {
      {"more rows than the row table holds: cut to 23",
       [] {
         PageSpec page = MakePage(1, 6, 200, 30);
         page.lines.assign(200, "row");
         page.links = {{150, 2, 2, "deep"}, {2, 2, 2, "near"}};
         return TwoPageFile(page);
       },
       [](const RunResult& result) {
         const Viewer& viewer = result.viewer();
         EXPECT_EQ(viewer.PageWindow.rows, 23);
         EXPECT_EQ(viewer.PageWindow.bottom, 25);
         EXPECT_EQ(FirstPage(result).under_pointer.character(25, 6), 0xC8);
       }},
      {"a link row of 0: no text written, the highlight on the frame row",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU16(file, LayoutOf(file, 1).page_links + kPackedWord, 0x0003);
         return file;
       },
       [](const RunResult& result) {
         const Viewer& viewer = result.viewer();
         EXPECT_EQ(viewer.LinkSlot[0].packed_position, 3);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&viewer.TextRows[1][2]), 4), "    ");
       }},
      {"a link row beyond the rows and the screen: no text, no cursor",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU16(file, LayoutOf(file, 1).page_links + kPackedWord, 0x3002);
         return file;
       },
       [](const RunResult& result) {
         EXPECT_FALSE(FirstPage(result).cursor_visible);
         EXPECT_EQ(FirstPage(result).under_pointer.attribute(6, 8), 0x1F);
       }},
      {"a window partly off the screen: clipped, nothing runs on into the next row",
       [] {
         PageSpec page = MakePage(20, 70, 10, 30);
         page.frame_style = -2;
         page.next_page = true;
         page.lines = {std::string(29, 'x'), "\x01" + std::string(28, 'y')};
         page.links = {{3, 5, 2, std::string(20, 'z')}};
         return TwoPageFile(page);
       },
       [](const RunResult& result) {
         const ScreenPicture& screen = FirstPage(result).under_pointer;
         EXPECT_EQ(screen.character(20, 70), 0xC9);
         EXPECT_EQ(screen.character(21, 80), 'x');
         EXPECT_EQ(screen.attribute(22, 80), 0x1E);
         EXPECT_EQ(screen.attribute(23, 80), 0x0F);  // the selected link
         for (int row = 20; row <= 25; ++row) {
           for (int column = 1; column < 70; ++column) {
             ASSERT_EQ(screen.cell(row, column), kShadedCell) << row << "," << column;
           }
         }
       }},
      {"a window wholly off the screen: only the background",
       [] {
         PageSpec page = MakePage(200, 200, 20, 50);
         page.frame_style = -3;
         page.lines = {"\x01hidden"};
         page.links = {{1, 2, 2, "gone"}};
         return TwoPageFile(page);
       },
       [](const RunResult& result) {
         const ScreenPicture& screen = FirstPage(result).under_pointer;
         for (int row = 1; row <= 25; ++row) {
           for (int column = 1; column <= 80; ++column) {
             ASSERT_EQ(screen.cell(row, column), kShadedCell) << row << "," << column;
           }
         }
         EXPECT_FALSE(FirstPage(result).cursor_visible);
       }},
      {"a window at row 0 and column 0",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU16(file, LayoutOf(file, 1).record, 0x0000);
         return file;
       },
       [](const RunResult& result) {
         const ScreenPicture& screen = FirstPage(result).under_pointer;
         // The frame's top row and left column lie off the screen; text row 1
         // is screen row 1, with its margin in column 1.
         EXPECT_EQ(screen.cell(1, 1), 0x1F20);
         EXPECT_EQ(screen.character(1, 2), 'S');
         EXPECT_EQ(screen.character(1, 31), 0xB3);
       }},
      {"windows of 0 and 1 columns show no text",
       [] {
         PageSpec narrow = MakePage(3, 3, 2, 1), empty = MakePage(10, 10, 2, 2);
         narrow.lines = {"\x01", "ab"};
         narrow.next_page = true;
         narrow.links = {{1, 1, 2, "wide link"}};
         std::vector<uint8_t> file = MakeProgramFile(MakeBook({narrow, empty}));
         PatchU16(file, LayoutOf(file, 2).record + kColumnsByte, 0x0200);  // 2 rows, 0 columns
         return file;
       },
       [](const RunResult& result) {
         EXPECT_EQ(FirstPage(result).under_pointer.character(4, 5), 0xBA);
       }},
      {"255 columns: rows fill the row table, link texts cut at the row's end",
       [] {
         PageSpec page = MakePage(2, 2, 2, 255);
         page.lines = {std::string(254, 'w') + "\x01"};
         page.links = {{2, 250, 2, "ABCDEFGHIJ"}};
         return TwoPageFile(page);
       },
       [](const RunResult& result) {
         const Viewer& viewer = result.viewer();
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&viewer.TextRows[1][249]), 6),
                   "ABCDEF");
         EXPECT_EQ(viewer.LinkSlot[0].length, 10);
       }},
      {"link numbers beyond the link table read nothing",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU16(file, LayoutOf(file, 1).page_links + kLinkNumberWord, 65535);
         return file;
       },
       [](const RunResult& result) {
         const LinkSlotEntry& slot = result.viewer().LinkSlot[0];
         EXPECT_EQ(slot.target_page, 0);
         EXPECT_EQ(slot.length, 0);
         EXPECT_EQ(slot.first_letter, -1);
         EXPECT_EQ(slot.packed_position, 2 * 256 + 3);
       }},
      {"a link count beyond the records present",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         file[LayoutOf(file, 1).record + kLinkCountByte] = 255;
         return file;
       },
       [](const RunResult& result) { EXPECT_EQ(result.viewer().LinkCount, 255); }},
      {"a target of 32768 or more is negative and shows page 1",
       [] {
         PageSpec page = OrdinaryPage();
         page.links = {{2, 3, 40000, "link"}};
         return TwoPageFile(page);
       },
       [](const RunResult& result) {
         EXPECT_EQ(result.viewer().LinkSlot[0].target_page, 40000 - 65536);
       }},
      {"a page block past the end of the file reads as zeros",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU32(file, HeaderOf(file).page_index_position, 0xFFFFFFF0u);
         return file;
       },
       [](const RunResult& result) {
         const Viewer& viewer = result.viewer();
         EXPECT_EQ(viewer.LinkCount, 0);
         EXPECT_EQ(viewer.PageWindow.right, 1);
       }},
      {"a page index past the end of the file",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU32(file, kProgramPartSize + 58, static_cast<uint32_t>(file.size()) + 100);
         return file;
       },
       [](const RunResult& result) { EXPECT_EQ(result.viewer().LinkCount, 0); }},
      {"a page block whose lines run past the end of the file",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU32(file, HeaderOf(file).page_index_position,
                  static_cast<uint32_t>(file.size()) - kPageRecordSize);
         return file;
       },
       [](const RunResult&) {}},
      {"a link text past the end of the file, and one of 65535 characters",
       [] {
         PageSpec page = OrdinaryPage();
         page.links = {{2, 3, 2, "link"}, {3, 10, 2, "other"}};
         std::vector<uint8_t> file = TwoPageFile(page);
         PatchU32(file, LinkEntry(file, 1) + kTextPositionDword, 0x7FFFFFFFu);
         PatchU16(file, LinkEntry(file, 2) + kTextLengthWord, 65535);
         return file;
       },
       [](const RunResult& result) {
         const Viewer& viewer = result.viewer();
         EXPECT_EQ(viewer.LinkSlot[0].first_letter, -1);
         EXPECT_EQ(viewer.LinkSlot[1].length, -1);
         EXPECT_EQ(viewer.LinkSlot[1].first_letter, 'O');
       }},
      {"a coded line cut inside a run code",
       [] {
         PageSpec page = OrdinaryPage();
         page.lines = {"xxxxxxx"};  // coded FD 07 78
         std::vector<uint8_t> file = TwoPageFile(page);
         file[LayoutOf(file, 1).page_links + kPageLinkRecordSize] = 2;
         return file;
       },
       [](const RunResult&) {}},
      {"a page count of 0 and a link to page 2",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU16(file, kProgramPartSize + 50, 0);
         PatchU16(file, LinkEntry(file, 1) + kTargetWord, 2);
         return file;
       },
       [](const RunResult& result) { EXPECT_EQ(result.viewer().CurrentPage, 1); }},
      {"a frame style of -32768",
       [] {
         std::vector<uint8_t> file = TwoPageFile(OrdinaryPage());
         PatchU16(file, LayoutOf(file, 1).record + kStyleWord, 0x8000);
         return file;
       },
       [](const RunResult& result) {
         EXPECT_EQ(FirstPage(result).under_pointer.character(4, 6), 0x00);
         EXPECT_EQ(FirstPage(result).under_pointer.attribute(5, 38), 0x08);  // with a shadow
       }},
      {"link positions far apart as 16-bit values",
       [] {
         PageSpec page = MakePage(2, 2, 3, 30);
         page.links = {{1, 1, 1, "a"}, {2, 1, 1, "b"}};
         std::vector<uint8_t> file = TwoPageFile(page);
         const uint32_t links = LayoutOf(file, 1).page_links;
         PatchU16(file, links + kPackedWord, 0x7F00);
         PatchU16(file, links + kPageLinkRecordSize + kPackedWord, 0xFF00);
         return file;
       },
       [](const RunResult&) {}},
  };
}

TEST(MalformedBookTest, NoBrokenBookCrashesTheViewerOrWritesOutsideTheScreen) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    const std::vector<uint8_t> file = fixture.make();

    // Page 1 as shown, with its first link highlighted.
    RunOptions stop;
    stop.stop_after_script = true;
    const RunResult shown = RunScript(file, Script(), stop);
    ASSERT_TRUE(shown.ok()) << shown.failure;
    fixture.check(shown);

    RunOptions options;
    options.snapshot_each_event = true;
    const RunResult result =
        RunScript(file, Script::Parse(std::string(kEverything) + " Esc"), options);
    ASSERT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(result.exit_code, 0);
    const int16_t page_count = std::max<int16_t>(HeaderOf(file).page_count, 1);
    for (const Snapshot& snapshot : result.after_events) {
      EXPECT_GE(snapshot.page, 1);
      EXPECT_LE(snapshot.page, page_count);
    }

    const RunResult finding =
        RunScript(file, Script::Parse(std::string(kFinding) + " Esc"), options);
    ASSERT_TRUE(finding.ok()) << finding.failure;
    EXPECT_EQ(finding.exit_code, 0);
    for (const Snapshot& snapshot : finding.after_events) {
      EXPECT_NE(snapshot.page, 0);
      EXPECT_GE(snapshot.page, -page_count);
      EXPECT_LE(snapshot.page, page_count);
    }

    // Video memory behind the first text page is as the machine started it:
    // the 96 bytes left over in page 0 and the whole of page 1.
    for (const RunResult* run : {&result, &finding}) {
      SimulatedPc& pc = run->machine->pc();
      for (uint16_t offset = 4000; offset < 8192; offset += 2) {
        ASSERT_EQ(pc.ReadWord(0xB800, offset), 0x0720) << "offset " << offset;
      }
    }
  }
}

}  // namespace
}  // namespace leafwell

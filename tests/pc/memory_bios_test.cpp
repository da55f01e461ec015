// Memory addressing, the BIOS data area per text mode, the vector table and
// the video BIOS services of the simulated PC.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/simulated/cell_vectors.h"
#include "pc/simulated/simulated_pc.h"

namespace leafwell {
namespace {

// Checks the simulated PC's memory and the BIOS services built on it, mostly by changing state one
// way and reading it back another. Writes through segment and offset are compared with the flat
// image, and BIOS and DOS calls with the data area and vector table they keep there. Text pages
// behind the first get their own tests, because they are blanked only when first reached and an
// earlier access could hide a mistake. Tests that depend on the display build their machine from
// an adapter code and a text size, while the others take the default machine.
MachineConfig Config(uint16_t code, uint8_t columns = 80, uint8_t rows = 25) {
  MachineConfig c;
  c.adapter = ProfileForCode(code);
  c.columns = columns;
  c.rows = rows;
  return c;
}

TEST(Memory, SegmentOffsetAddressesOneFlatImage) {
  SimulatedPc pc;
  // The linear address is segment * 16 + offset, cut to 20 bits: 1234:5678 is 0x12340 + 0x5678 =
  // 0x179B8, and FFFF:0010 wraps to 0. B800:1000 and B900:0000 are two names for one byte.
  struct Case {
    uint16_t segment, offset;
    uint32_t linear;
  } cases[] = {
      {0x0000, 0x0000, 0x00000}, {0x0040, 0x004C, 0x0044C}, {0xB800, 0x1000, 0xB9000},
      {0xB900, 0x0000, 0xB9000}, {0x1234, 0x5678, 0x179B8}, {0xFFFF, 0x0010, 0x00000},
      {0xFFFF, 0xFFFF, 0x0FFEF},
  };
  for (const Case& c : cases) {
    pc.WriteByte(c.segment, c.offset, 0x5A);
    EXPECT_EQ(pc.memory()[c.linear], 0x5A) << std::hex << c.segment << ":" << c.offset;
    // A different value is put in through the flat image, so the read can't succeed on a copy kept
    // from the write.
    pc.memory()[c.linear] = 0xA5;
    EXPECT_EQ(pc.ReadByte(c.segment, c.offset), 0xA5);
  }
}

TEST(Memory, WordsAreLittleEndianAndWrapInTheirSegment) {
  SimulatedPc pc;
  pc.WriteWord(0x2000, 0x0010, 0x1234);
  EXPECT_EQ(pc.memory()[0x20010], 0x34);
  EXPECT_EQ(pc.memory()[0x20011], 0x12);
  EXPECT_EQ(pc.ReadWord(0x2000, 0x0010), 0x1234);
  // The high byte wraps to offset 0 of the same segment, 0x20000, not on to 0x30000.
  pc.WriteWord(0x2000, 0xFFFF, 0xBEEF);
  EXPECT_EQ(pc.memory()[0x2FFFF], 0xEF);
  EXPECT_EQ(pc.memory()[0x20000], 0xBE);
  EXPECT_EQ(pc.ReadWord(0x2000, 0xFFFF), 0xBEEF);
}

TEST(Memory, WordsAtTheEdgesOfMemoryAndOfTheBlankedPagesKeepBothBytes) {
  constexpr uint32_t kLaterPages = 0xB8000 + 4096;
  // In these cases the two bytes fall on different sides of an edge, where storing a word in one
  // piece could lose the second byte or have it blanked over. B800:0FFF puts its low byte last in
  // page 0 and its high byte first in page 1.
  struct Case {
    const char* name;
    uint16_t segment, offset;
    uint32_t low, high;  // linear addresses of the word's two bytes
  } cases[] = {
      {"the top of memory wraps to 0", 0xFFFF, 0x000F, 0xFFFFF, 0x00000},
      {"across into page 1", 0xB800, 0x0FFF, kLaterPages - 1, kLaterPages},
      {"across out of page 7", 0xB800, 0x7FFF, 0xBFFFF, 0xC0000},
  };
  for (const Case& c : cases) {
    // Each case needs a machine whose later pages have not been reached yet, or the blanking would
    // already be done.
    SimulatedPc pc;
    pc.WriteWord(c.segment, c.offset, 0x1E41);
    EXPECT_EQ(pc.memory()[c.low], 0x41) << c.name;
    EXPECT_EQ(pc.memory()[c.high], 0x1E) << c.name;
    EXPECT_EQ(pc.ReadWord(c.segment, c.offset), 0x1E41) << c.name;
    // The later pages were blanked before the byte in them was written.
    EXPECT_EQ(pc.memory()[kLaterPages + 2] | pc.memory()[kLaterPages + 3] << 8, 0x0720) << c.name;
  }
  // A word read across into page 1 sees the blank there; a byte written
  // first into page 1 finds the page blanked around it.
  SimulatedPc read;
  // The high byte read here is the character of page 1's first cell, a space.
  EXPECT_EQ(read.ReadWord(0xB800, 0x0FFF) >> 8, 0x20);
  SimulatedPc written;
  written.WriteByte(0xB900, 0x0001, 0x1E);
  EXPECT_EQ(written.ReadByte(0xB900, 0x0000), 0x20);
  EXPECT_EQ(written.ReadByte(0xB900, 0x0001), 0x1E);
  EXPECT_EQ(written.ReadWord(0xB900, 0x0002), 0x0720);
}

// A run through the block services does what the same words one by one
// do: inside a segment, wrapping in it, across the top of memory, into the
// later text pages blanked when first reached, and on a CGA whose retrace
// accounting counts every word.
TEST(Memory, WordRunsDoWhatTheirWordsDoOneByOne) {
  // The runs cross their edges midway. From 2000:FFFA, three words fill the end of the segment and
  // three continue at its start; from FFFF:0008, four words lie below the top of memory and four
  // from address 0.
  struct Case {
    const char* name;
    uint16_t code;  // adapter
    uint16_t segment, offset, count;
  } cases[] = {
      {"a row of text page 0", 7, 0xB800, 0x00A0, 80},
      {"wrapping in the segment", 7, 0x2000, 0xFFFA, 6},
      {"across the top of memory", 7, 0xFFFF, 0x0008, 8},
      {"into page 1", 7, 0xB800, 0x0FF0, 16},
      {"on a CGA", 3, 0xB800, 0x0000, 40},
      {"none", 7, 0xB800, 0x0000, 0},
  };
  for (const Case& c : cases) {
    // A case's count must not exceed the 80 words that this array and back hold.
    uint16_t words[80];
    // Adding 0x0101 changes both bytes, so the words of a run differ from each other and a swapped
    // or shifted one shows.
    for (uint16_t i = 0; i < c.count; ++i) words[i] = static_cast<uint16_t>(0x1E41 + i * 0x0101);
    SimulatedPc run(Config(c.code)), single(Config(c.code));
    run.MoveWords(c.segment, c.offset, words, c.count, true);
    for (uint16_t i = 0; i < c.count; ++i) {
      // The cast makes the offset wrap at 64 KB, the behaviour the run must match.
      single.WriteWord(c.segment, static_cast<uint16_t>(c.offset + 2 * i), words[i]);
    }
    // The whole megabyte is compared, so a stray write outside the run is found as well.
    ASSERT_EQ(0, std::memcmp(run.memory(), single.memory(), 0x100000)) << c.name;
    EXPECT_EQ(run.stats().video_accesses_outside_retrace,
              single.stats().video_accesses_outside_retrace)
        << c.name;
    uint16_t back[80] = {};
    run.MoveWords(c.segment, c.offset, back, c.count, false);
    for (uint16_t i = 0; i < c.count; ++i) EXPECT_EQ(back[i], words[i]) << c.name << " " << i;
  }
}

// The adapter code, columns and rows configure the machine; the fields after them are what the
// BIOS data area and the display must then report.
struct ModeCase {
  const char* name;
  uint16_t code;
  uint8_t columns, rows;
  uint8_t mode;
  uint16_t page_size;
  uint16_t crt_port;
  uint16_t video_segment;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class BiosDataArea : public testing::TestWithParam<ModeCase> {};

TEST_P(BiosDataArea, IsFilledAsTheBiosLeavesIt) {
  const ModeCase& m = GetParam();
  SimulatedPc pc(Config(m.code, m.columns, m.rows));
  EXPECT_EQ(pc.ReadByte(0x40, 0x49), m.mode);
  EXPECT_EQ(pc.ReadWord(0x40, 0x4A), m.columns);
  EXPECT_EQ(pc.ReadWord(0x40, 0x4C), m.page_size);
  EXPECT_EQ(pc.ReadWord(0x40, 0x4E), 0);
  // One word per page holds that page's cursor, and all eight start at row 0, column 0.
  for (int page = 0; page < 8; ++page) EXPECT_EQ(pc.ReadWord(0x40, 0x50 + 2 * page), 0);
  EXPECT_EQ(pc.ReadByte(0x40, 0x62), 0);
  EXPECT_EQ(pc.ReadWord(0x40, 0x63), m.crt_port);
  // 0000:0463 is the same byte as 0040:0063, reached through another segment.
  EXPECT_EQ(pc.ReadByte(0, 0x463), m.crt_port & 0xFF);
  // The BIOS keeps the number of the last row, not the row count: 24 for 25 rows.
  EXPECT_EQ(pc.ReadByte(0x40, 0x84), m.rows - 1);
  EXPECT_LT(pc.ReadByte(0x40, 0x61), pc.ReadByte(0x40, 0x60) + 1);  // start <= end
  EXPECT_EQ(pc.video_segment(), m.video_segment);
  // The page holds rows x columns cells and starts on a 256-byte boundary.
  EXPECT_GE(m.page_size, m.columns * m.rows * 2);
  // The page size is the cell bytes rounded up: 80 x 43 x 2 = 6880 becomes 6912, which is 27 *
  // 256.
  EXPECT_EQ(m.page_size % 256, 0);
  const VideoState state = pc.GetVideoState();
  EXPECT_EQ(state.mode, m.mode);
  EXPECT_EQ(state.columns, m.columns);
  EXPECT_EQ(state.page, 0);
  // All eight pages blank in attribute 07h.
  for (uint32_t i = 0; i < 8u * m.page_size; i += 2) {
    // With 8192-byte pages the eight pages fill exactly 64 KB. The last offset, 65534, still fits
    // the cast, but the counter needs 32 bits to get past it and stop.
    ASSERT_EQ(pc.ReadWord(m.video_segment, static_cast<uint16_t>(i)), 0x0720) << i;
  }
  const std::vector<uint16_t> cells = VisibleCells(pc);
  EXPECT_EQ(cells.size(), size_t{m.columns} * m.rows);
}

// The pages behind the first are blanked only when something first reaches
// them: whatever reaches them first, what it wrote stays and the rest reads
// blank.
TEST(Memory, LaterTextPagesKeepTheFirstWriteIntoThem) {
  constexpr uint32_t kText = 0xB8000, kPage = 4096;
  struct Case {
    const char* name;
    uint32_t linear;  // of the word written first
  } cases[] = {{"page 1's first cell", kText + kPage},
               {"page 3's middle", kText + 3 * kPage + 2000},
               {"page 7's last cell", kText + 8 * kPage - 2}};
  for (const Case& c : cases) {
    SimulatedPc pc;
    // The linear address is split so that the offset is below 16: 0xBB7D0, in the middle of page
    // 3, becomes BB7D:0000.
    pc.WriteWord(static_cast<uint16_t>(c.linear >> 4), static_cast<uint16_t>(c.linear & 0xF),
                 0x1E41);
    for (uint32_t at = kText; at < kText + 8 * kPage; at += 2) {
      const uint16_t expected = at == c.linear ? 0x1E41 : 0x0720;
      ASSERT_EQ(pc.memory()[at] | pc.memory()[at + 1] << 8, expected) << c.name << " " << at;
    }
  }
  // The display's view of a later page made active through the BIOS data area.
  SimulatedPc pc;
  // The active page is changed by a plain memory write, with no BIOS call to announce it, and page
  // 5 has not been touched before. The display must follow the byte and still see blanks.
  pc.WriteByte(0x40, 0x62, 5);
  for (uint16_t cell : VisibleCells(pc)) ASSERT_EQ(cell, 0x0720);
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores. The monochrome entries differ from the colour ones in mode 7, port 3B4h and segment
// B000h.
INSTANTIATE_TEST_SUITE_P(
    Modes, BiosDataArea,
    testing::Values(ModeCase{"Vga80x25", 7, 80, 25, 3, 4096, 0x3D4, 0xB800},
                    ModeCase{"Cga40x25", 3, 40, 25, 1, 2048, 0x3D4, 0xB800},
                    ModeCase{"Ega80x43", 5, 80, 43, 3, 6912, 0x3D4, 0xB800},
                    ModeCase{"Vga80x50", 7, 80, 50, 3, 8192, 0x3D4, 0xB800},
                    ModeCase{"Mda80x25", 1, 80, 25, 7, 4096, 0x3B4, 0xB000},
                    ModeCase{"Hercules80x25", 2, 80, 25, 7, 4096, 0x3B4, 0xB000},
                    ModeCase{"VgaMono80x50", 6, 80, 50, 7, 8192, 0x3B4, 0xB000}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(VectorTable, MouseVectorIsSetExactlyWhenConfigured) {
  for (bool set : {false, true}) {
    MachineConfig c;
    c.mouse_vector_set = set;
    SimulatedPc pc(c);
    // Vector 33h lies at 0x33 * 4 = 0xCC, with its offset word first and its segment word at 0xCE.
    const bool non_zero = pc.ReadWord(0, 0xCC) != 0 || pc.ReadWord(0, 0xCE) != 0;
    EXPECT_EQ(non_zero, set);
    EXPECT_EQ(pc.ReadWord(0, 0xCE) != 0, set);  // the segment word the core tests
  }
}

TEST(VectorTable, DosGetAndSetVectorGoThroughTheTable) {
  SimulatedPc pc;
  const FarAddress dos_default = pc.DosGetVector(0x24);
  EXPECT_NE(dos_default.segment, 0);
  // Entry 24h starts at 0x24 * 4 = 0x90. FarAddress lists the segment first, while memory holds
  // the offset first.
  EXPECT_EQ(pc.ReadWord(0, 0x90), dos_default.offset);
  EXPECT_EQ(pc.ReadWord(0, 0x92), dos_default.segment);
  pc.DosSetVector(0x24, FarAddress{0x1234, 0x5678});
  EXPECT_EQ(pc.ReadWord(0, 0x90), 0x5678);
  EXPECT_EQ(pc.ReadWord(0, 0x92), 0x1234);
  // Changing the table directly must show in the DOS call, which therefore can't answer from a
  // copy of its own.
  pc.WriteWord(0, 0x92, 0x4321);
  EXPECT_EQ(pc.DosGetVector(0x24).segment, 0x4321);
}

TEST(VideoBios, CursorPositionIsKeptPerPage) {
  SimulatedPc pc;
  // All pages are set before the first is read back, so a position shared between pages would
  // show. Page 7 gets row 8, column 73, still inside 80 x 25.
  for (uint8_t page = 0; page < 8; ++page) pc.SetCursorPosition(page, page + 1, 10 * page + 3);
  for (uint8_t page = 0; page < 8; ++page) {
    const CursorReading r = pc.ReadCursor(page);
    EXPECT_EQ(r.row, page + 1) << int{page};
    EXPECT_EQ(r.column, 10 * page + 3) << int{page};
    // The column is the low byte of the page's cursor word and the row the high byte.
    EXPECT_EQ(pc.ReadByte(0x40, 0x50 + 2 * page), 10 * page + 3);
    EXPECT_EQ(pc.ReadByte(0x40, 0x51 + 2 * page), page + 1);
  }
  EXPECT_EQ(pc.cursor().row, 1);  // page 0 is active
  EXPECT_EQ(pc.cursor().column, 3);
}

TEST(VideoBios, CursorShapeIsSharedAndBit5HidesIt) {
  SimulatedPc pc;
  struct Case {
    uint8_t start, end;
    // Only bit 5 of the start line counts: 0x26 is 6 with the bit set and hides the cursor, while
    // 0x1F has the five bits below it set and stays visible.
    bool visible;
  } cases[] = {{6, 7, true}, {0x26, 7, false}, {0, 13, true}, {0x20, 0, false}, {0x1F, 0x1F, true}};
  for (const Case& c : cases) {
    pc.SetCursorShape(c.start, c.end);
    EXPECT_EQ(pc.ReadByte(0x40, 0x60), c.end);
    EXPECT_EQ(pc.ReadByte(0x40, 0x61), c.start);
    // Two different pages must report the same shape, as it is stored once and not per page.
    for (uint8_t page : {0, 3}) {
      const CursorReading r = pc.ReadCursor(page);
      EXPECT_EQ(r.start, c.start);
      EXPECT_EQ(r.end, c.end);
    }
    EXPECT_EQ(pc.cursor_visible(), c.visible) << int{c.start};
  }
}

TEST(VideoBios, TeletypeBellRingsWithoutTouchingTheScreen) {
  SimulatedPc pc;
  int rung = 0;
  pc.SetBellHandler([&] { ++rung; });
  pc.SetCursorPosition(0, 5, 7);
  // Taken after the cursor is placed and before the bell, so a changed cell can only come from the
  // two teletype calls.
  const std::vector<uint16_t> before = VisibleCells(pc);
  pc.Teletype(0x07);
  pc.Teletype(0x07);
  EXPECT_EQ(pc.stats().bell_count, 2u);
  EXPECT_EQ(rung, 2);
  EXPECT_EQ(VisibleCells(pc), before);
  EXPECT_EQ(pc.cursor().row, 5);
  EXPECT_EQ(pc.cursor().column, 7);
}

TEST(VideoBios, TeletypeWritesAtTheCursorAndHandlesLineControls) {
  SimulatedPc pc;
  // Cells are two bytes with the attribute second, so this colours row 2, column 78 without
  // changing its character. 'A' written there must read 0x1E41, while 'B' in the next cell gets
  // the 07h it finds.
  pc.WriteByte(0xB800, (2 * 80 + 78) * 2 + 1, 0x1E);  // teletype keeps the attribute
  pc.SetCursorPosition(0, 2, 78);
  // 'B' in the last column moves the cursor to the start of row 3. Carriage return changes only
  // the column and line feed only the row.
  struct Step {
    uint8_t character;
    uint8_t row, column;  // cursor after the step
  } steps[] = {{'A', 2, 79}, {'B', 3, 0}, {'C', 3, 1}, {0x0D, 3, 0},
               {0x0A, 4, 0}, {'D', 4, 1}, {0x08, 4, 0}};
  for (const Step& s : steps) {
    pc.Teletype(s.character);
    EXPECT_EQ(pc.cursor().row, s.row) << int{s.character};
    EXPECT_EQ(pc.cursor().column, s.column) << int{s.character};
  }
  const std::vector<uint16_t> cells = VisibleCells(pc);
  EXPECT_EQ(cells[2 * 80 + 78], 0x1E41);
  EXPECT_EQ(cells[2 * 80 + 79], 0x0742);
  EXPECT_EQ(cells[3 * 80 + 0], 0x0743);
  // The backspace moved the cursor back onto 'D' but did not erase it.
  EXPECT_EQ(cells[4 * 80 + 0], 0x0744);
}

TEST(VideoBios, TeletypeScrollsAtTheBottom) {
  SimulatedPc pc;
  // A marker in row 1 must arrive in row 0, which shows that the whole screen moves up and not
  // just the bottom.
  pc.WriteByte(0xB800, 80 * 2, 'X');  // row 1, column 0
  pc.SetCursorPosition(0, 24, 0);
  pc.Teletype('Z');
  // Line feed on row 24 scrolls instead of moving on: 'Z' goes up to row 23, and the freed bottom
  // row is filled with blanks in 07h.
  pc.Teletype(0x0A);
  EXPECT_EQ(pc.cursor().row, 24);
  const std::vector<uint16_t> cells = VisibleCells(pc);
  EXPECT_EQ(cells[0] & 0xFF, 'X');
  EXPECT_EQ(cells[size_t{23} * 80] & 0xFF, 'Z');
  EXPECT_EQ(cells[size_t{24} * 80], 0x0720);
}

TEST(VideoBios, CallsAreCounted) {
  SimulatedPc pc;
  pc.GetVideoState();
  pc.ReadCursor(0);
  pc.GetDisplayCombination();
  pc.GetEgaInformation();
  pc.GetEgaInformation();
  // The display combination and EGA calls count in the total as well as in their own counters: 1 +
  // 1 + 1 + 2 = 5. Building the machine must add nothing to it.
  EXPECT_EQ(pc.stats().bios_video_calls, 5u);
  EXPECT_EQ(pc.stats().bios_display_combination_calls, 1u);
  EXPECT_EQ(pc.stats().bios_ega_information_calls, 2u);
}

}  // namespace
}  // namespace leafwell

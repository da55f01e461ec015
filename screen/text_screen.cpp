// Direct text-screen output. Addresses come from the BIOS video state read
// at every call; on a Colour Graphics Adapter each access to text memory waits
// for the start of a retrace so the display shows no snow.
//
// Calls outside the screen's limits are clipped rather than trusted, because
// window and link rectangles come from the book:
// - rectangles are cut to rows 1..rows on screen and columns 1..columns of
//   the current mode; a reversed rectangle (top > bottom or left > right)
//   writes nothing;
// - a frame without inner rows or columns is drawn cell by cell in the usual
//   order, and only the cells that fall on the page are written, so a frame
//   one row high shows its bottom glyphs and nothing spills off the page;
// - a text stops at the last cell of the page;
// - a CellBuffer keeps the layout of the rectangle as given; cells off the
//   page are neither read nor written and cells past the buffer's capacity
//   are skipped, so a clipped save and restore still pair up;
// - a page that does not lie wholly in the 32 KiB of text memory above the
//   video segment is not written at all;
// - the row stride is worked out in 16 bits, so modes wider than 127 columns
//   are addressed exactly instead of wrapping.
#include "screen/text_screen.h"

#include "screen/bios_data.h"
#include "screen/frame_glyphs.h"

namespace leafwell {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kRetraceBit = 0x01;
constexpr uint32_t kTextMemoryBytes = 0x8000;
// BIOSes before the EGA keep no row count; their text modes have 25 rows.
constexpr uint16_t kRowsWithoutCount = 25;
constexpr uint8_t kCursorLineBits = 0x1F;
constexpr uint8_t kCursorOffBit = 0x20;
// Cells made ready on the stack for one block write.
constexpr uint32_t kRunCells = 80;

// One access to text memory, waiting for the start of a retrace first when
// the adapter needs it. Interrupts are off only from the wait to the access.
class VideoAccess {
 public:
  VideoAccess(Pc& pc, uint16_t snow_port) : pc_(pc), snow_port_(snow_port) {}

  void WriteByte(uint16_t segment, uint32_t offset, uint8_t value) {
    Begin();
    pc_.WriteByte(segment, static_cast<uint16_t>(offset), value);
    End();
  }

  // count words of a row from offset on, read into words or written from
  // them: one block service call where no retrace is waited for, else one
  // access per word.
  void MoveWords(uint16_t segment, uint32_t offset, uint16_t* words, uint32_t count, bool write) {
    if (snow_port_ == 0) {
      pc_.MoveWords(segment, static_cast<uint16_t>(offset), words, static_cast<uint16_t>(count),
                    write);
      return;
    }
    for (uint32_t i = 0; i < count; ++i, offset += 2) {
      Begin();
      if (write) {
        pc_.WriteWord(segment, static_cast<uint16_t>(offset), words[i]);
      } else {
        words[i] = pc_.ReadWord(segment, static_cast<uint16_t>(offset));
      }
      End();
    }
  }

  // count cells of a row from offset on: the characters of text, or `fill`
  // where text is null, in colour; colour 255 writes the characters alone,
  // byte by byte.
  void WriteCells(uint16_t segment, uint32_t offset, const uint8_t* text, uint32_t count,
                  uint8_t colour, uint8_t fill = kBlank) {
    const bool bytes = colour == kCharactersOnly;
    // The same fill for every cell where there is no text.
    const uint8_t* character = text != nullptr ? text : &fill;
    const uint32_t step = text != nullptr ? 1 : 0;
    uint16_t run[kRunCells];
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = count - done < kRunCells ? count - done : kRunCells;
      for (uint32_t i = 0; i < n; ++i, character += step) {
        if (bytes) {
          WriteByte(segment, offset + 2 * i, *character);
        } else {
          run[i] = static_cast<uint16_t>(colour << 8 | *character);
        }
      }
      if (!bytes) MoveWords(segment, offset, run, n, true);
      offset += 2 * n;
      done += n;
    }
  }

 private:
  void Begin() {
    if (snow_port_ == 0) return;
    while ((pc_.InPort(snow_port_) & kRetraceBit) != 0) {
    }
    pc_.DisableInterrupts();
    while ((pc_.InPort(snow_port_) & kRetraceBit) == 0) {
    }
  }
  void End() {
    if (snow_port_ != 0) pc_.EnableInterrupts();
  }

  Pc& pc_;
  uint16_t snow_port_;
};

// The page an operation works on, as the BIOS describes the current mode.
struct Page {
  uint16_t segment;
  uint32_t stride;  // bytes from one row to the next
  int32_t columns;
  int32_t rows;
  uint8_t active;  // the displayed page
  bool usable;     // lies wholly inside text memory

  uint32_t Offset(int32_t row, int32_t column) const {
    return static_cast<uint32_t>(row - 1) * stride + static_cast<uint32_t>(column - 1) * 2;
  }
  bool Holds(int32_t row, int32_t column) const {
    return row >= 1 && row <= rows && column >= 1 && column <= columns;
  }
};

void EnsureIdentified(Pc& pc, DisplayInfo& info) {
  if (info.video_segment == 0) IdentifyAdapter(pc, info);
}

Page OpenPage(Pc& pc, const DisplayInfo& info, int16_t page_argument) {
  const uint16_t paragraphs = pc.ReadWord(kBiosDataSegment, kBiosPageSize) / 16;
  const VideoState state = pc.GetVideoState();
  const uint8_t rows_minus_one = pc.ReadByte(kBiosDataSegment, kBiosRowsMinusOne);

  Page page{};
  page.columns = state.columns;
  page.stride = 2u * state.columns;
  page.rows = rows_minus_one == 0 ? kRowsWithoutCount : rows_minus_one + 1;
  page.active = state.page;
  const int32_t number = page_argument == kVisiblePage ? state.page : page_argument;
  const uint32_t start = static_cast<uint32_t>(number) * paragraphs * 16;
  page.usable =
      number >= 0 && start + static_cast<uint32_t>(page.rows) * page.stride <= kTextMemoryBytes;
  page.segment = static_cast<uint16_t>(info.video_segment + number * paragraphs);
  return page;
}

int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// A rectangle cut to the page; empty when nothing of it is on the page.
struct Clipped {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;

  bool empty() const { return top > bottom || left > right; }
};

// Kept out of line: its callers inline it otherwise, each a copy in the
// DOS program, which is built for size.
[[gnu::noinline]] Clipped Clip(const Page& page, int32_t top, int32_t left, int32_t bottom,
                               int32_t right) {
  if (!page.usable) return {1, 1, 0, 0};
  return {Larger(top, 1), Larger(left, 1), Smaller(bottom, page.rows),
          Smaller(right, page.columns)};
}

}  // namespace

void TextScreen::SetCursorPosition(int16_t row, int16_t column) {
  const uint8_t page = pc_.GetVideoState().page;
  pc_.SetCursorPosition(page, static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

void TextScreen::PrintAtCursor(const uint8_t* text, uint16_t length, uint8_t colour) {
  EnsureIdentified(pc_, info_);
  mouse_.MouseHide();
  const Page page = OpenPage(pc_, info_, kVisiblePage);
  if (page.usable) {
    const CursorReading cursor = pc_.ReadCursor(page.active);
    const uint32_t end = static_cast<uint32_t>(page.rows) * page.stride;
    const uint32_t offset = cursor.row * page.stride + cursor.column * 2u;
    const uint32_t room = offset < end ? (end - offset) / 2 : 0;
    VideoAccess(pc_, info_.snow_port)
        .WriteCells(page.segment, offset, text, length < room ? length : room, colour);
  }
  mouse_.MouseShow();
}

void TextScreen::FillRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t colour,
                          int16_t page_number) {
  EnsureIdentified(pc_, info_);
  const Page page = OpenPage(pc_, info_, page_number);
  const Clipped area = Clip(page, top, left, bottom, right);
  if (area.empty()) return;
  VideoAccess video(pc_, info_.snow_port);
  const uint32_t length = static_cast<uint32_t>(area.right - area.left + 1);
  for (int32_t row = area.top; row <= area.bottom; ++row) {
    video.WriteCells(page.segment, page.Offset(row, area.left), nullptr, length, colour);
  }
}

void TextScreen::RecolourRect(int16_t top, int16_t left, int16_t bottom, int16_t right,
                              uint8_t colour) {
  EnsureIdentified(pc_, info_);
  mouse_.MouseHide();
  const Page page = OpenPage(pc_, info_, kVisiblePage);
  const Clipped area = Clip(page, top, left, bottom, right);
  if (!area.empty()) {
    VideoAccess video(pc_, info_.snow_port);
    for (int32_t row = area.top; row <= area.bottom; ++row) {
      for (int32_t column = area.left; column <= area.right; ++column) {
        video.WriteByte(page.segment, page.Offset(row, column) + 1, colour);
      }
    }
  }
  mouse_.MouseShow();
}

void TextScreen::DrawBox(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t style,
                         uint8_t colour, int16_t page_number) {
  EnsureIdentified(pc_, info_);
  const Page page = OpenPage(pc_, info_, page_number);
  if (!page.usable || top > bottom || left > right) return;
  const BoxGlyphs glyphs = GlyphsFor(style);
  VideoAccess video(pc_, info_.snow_port);
  auto put = [&](int32_t row, int32_t column, uint8_t glyph) {
    if (page.Holds(row, column))
      video.WriteCells(page.segment, page.Offset(row, column), &glyph, 1, colour);
  };
  // The inner columns and rows that lie on the page.
  const int32_t first_column = Larger(left + 1, 1);
  const int32_t last_column = Smaller(right - 1, page.columns);
  const int32_t first_row = Larger(top + 1, 1);
  const int32_t last_row = Smaller(bottom - 1, page.rows);
  for (int32_t row = first_row; row <= last_row; ++row) {
    put(row, left, glyphs.vertical);
    put(row, right, glyphs.vertical);
  }
  // The top side, then the bottom one, which wins where they are one row.
  const uint8_t corners[] = {glyphs.top_left, glyphs.top_right, glyphs.bottom_left,
                             glyphs.bottom_right};
  for (size_t side = 0; side < 2; ++side) {
    const int32_t row = side == 0 ? top : bottom;
    put(row, left, corners[2 * side]);
    if (row >= 1 && row <= page.rows && first_column <= last_column) {
      video.WriteCells(page.segment, page.Offset(row, first_column), nullptr,
                       static_cast<uint32_t>(last_column - first_column + 1), colour,
                       glyphs.horizontal);
    }
    put(row, right, corners[2 * side + 1]);
  }
}

void TextScreen::SaveRect(int16_t top, int16_t left, int16_t bottom, int16_t right,
                          uint16_t* buffer, size_t capacity) {
  CopyRect(top, left, bottom, right, buffer, capacity, false);
}

void TextScreen::RestoreRect(int16_t top, int16_t left, int16_t bottom, int16_t right,
                             const uint16_t* buffer, size_t capacity) {
  // Restoring only reads the buffer; one body serves both ways, which keeps
  // the DOS program small.
  CopyRect(top, left, bottom, right, const_cast<uint16_t*>(buffer), capacity, true);
}

void TextScreen::CopyRect(int16_t top, int16_t left, int16_t bottom, int16_t right,
                          uint16_t* buffer, size_t capacity, bool restore) {
  EnsureIdentified(pc_, info_);
  mouse_.MouseHide();
  const Page page = OpenPage(pc_, info_, kVisiblePage);
  const Clipped area = Clip(page, top, left, bottom, right);
  if (!area.empty()) {
    // The buffer is laid out for the whole rectangle: cells off the page
    // keep their places unread and unwritten, and cells past its capacity
    // are skipped, so that a clipped save and restore pair up.
    const uint32_t width = static_cast<uint32_t>(right - left + 1);
    const uint32_t length = static_cast<uint32_t>(area.right - area.left + 1);
    uint32_t index =
        static_cast<uint32_t>(area.top - top) * width + static_cast<uint32_t>(area.left - left);
    uint32_t offset = page.Offset(area.top, area.left);
    VideoAccess video(pc_, info_.snow_port);
    for (int32_t row = area.top; row <= area.bottom && index < capacity;
         ++row, index += width, offset += page.stride) {
      const size_t room = capacity - index;
      video.MoveWords(page.segment, offset, buffer + index,
                      length < room ? length : static_cast<uint32_t>(room), restore);
    }
  }
  mouse_.MouseShow();
}

void TextScreen::ShowCursor() {
  const CursorReading cursor = pc_.ReadCursor(pc_.GetVideoState().page);
  pc_.SetCursorShape(cursor.start & kCursorLineBits, cursor.end);
}

void TextScreen::HideCursor() {
  const CursorReading cursor = pc_.ReadCursor(pc_.GetVideoState().page);
  pc_.SetCursorShape(cursor.start | kCursorOffBit, cursor.end);
}

void TextScreen::SetCursorShape(uint8_t start, uint8_t end) { pc_.SetCursorShape(start, end); }

CursorState TextScreen::GetCursorState() {
  const CursorReading cursor = pc_.ReadCursor(pc_.GetVideoState().page);
  return static_cast<CursorState>(cursor.row) << 24 |
         static_cast<CursorState>(cursor.column) << 16 |
         static_cast<CursorState>(cursor.start) << 8 | cursor.end;
}

void TextScreen::SetCursorState(CursorState state) {
  const uint8_t page = pc_.GetVideoState().page;
  pc_.SetCursorPosition(page, static_cast<uint8_t>(state >> 24), static_cast<uint8_t>(state >> 16));
  pc_.SetCursorShape(static_cast<uint8_t>(state >> 8), static_cast<uint8_t>(state));
}

uint16_t TextScreen::ReadMemoryByte(uint16_t segment, uint16_t offset) {
  return pc_.ReadByte(segment, offset);
}

}  // namespace leafwell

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

// One access to text memory, waiting for the start of a retrace first when
// the adapter needs it. Interrupts are off only from the wait to the access.
class VideoAccess {
 public:
  VideoAccess(Pc& pc, uint16_t snow_port) : pc_(pc), snow_port_(snow_port) {}

  void WriteWord(uint16_t segment, uint32_t offset, uint16_t value) {
    Begin();
    pc_.WriteWord(segment, static_cast<uint16_t>(offset), value);
    End();
  }
  void WriteByte(uint16_t segment, uint32_t offset, uint8_t value) {
    Begin();
    pc_.WriteByte(segment, static_cast<uint16_t>(offset), value);
    End();
  }
  uint16_t ReadWord(uint16_t segment, uint32_t offset) {
    Begin();
    const uint16_t value = pc_.ReadWord(segment, static_cast<uint16_t>(offset));
    End();
    return value;
  }

  // Colour 255 writes the character byte only.
  void WriteCell(uint16_t segment, uint32_t offset, uint8_t character, uint8_t colour) {
    if (colour == kCharactersOnly) {
      WriteByte(segment, offset, character);
    } else {
      WriteWord(segment, offset, static_cast<uint16_t>(colour << 8 | character));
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

Clipped Clip(const Page& page, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (!page.usable) return {1, 1, 0, 0};
  return {Larger(top, 1), Larger(left, 1), Smaller(bottom, page.rows),
          Smaller(right, page.columns)};
}

// Visits the cells of a rectangle that lie on the page, with the offset of
// each in the page and its index in a CellBuffer laid out for the whole
// rectangle; cells past the buffer's capacity are skipped.
template <typename Visit>
void ForEachBufferCell(const Page& page, int16_t top, int16_t left, int16_t bottom, int16_t right,
                       size_t capacity, Visit visit) {
  const Clipped area = Clip(page, top, left, bottom, right);
  if (area.empty()) return;
  const uint32_t width = static_cast<uint32_t>(right - left + 1);
  for (int32_t row = area.top; row <= area.bottom; ++row) {
    // The index and offset a column 0 of the row would have: unsigned,
    // they come back into range with the column added.
    const uint32_t first = static_cast<uint32_t>(row - top) * width - static_cast<uint32_t>(left);
    const uint32_t row_offset = page.Offset(row, 0);
    for (int32_t column = area.left; column <= area.right; ++column) {
      const uint32_t index = first + static_cast<uint32_t>(column);
      if (index >= capacity) break;
      visit(row_offset + static_cast<uint32_t>(column) * 2, index);
    }
  }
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
    uint32_t offset = cursor.row * page.stride + cursor.column * 2u;
    VideoAccess video(pc_, info_.snow_port);
    for (uint16_t i = 0; i < length && offset + 2 <= end; ++i, offset += 2) {
      video.WriteCell(page.segment, offset, text[i], colour);
    }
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
  for (int32_t row = area.top; row <= area.bottom; ++row) {
    for (int32_t column = area.left; column <= area.right; ++column) {
      video.WriteCell(page.segment, page.Offset(row, column), kBlank, colour);
    }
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
      video.WriteCell(page.segment, page.Offset(row, column), glyph, colour);
  };
  // The inner columns and rows that lie on the page.
  const int32_t first_column = Larger(left + 1, 1);
  const int32_t last_column = Smaller(right - 1, page.columns);
  const int32_t first_row = Larger(top + 1, 1);
  const int32_t last_row = Smaller(bottom - 1, page.rows);
  auto side = [&](int32_t row, uint8_t start, uint8_t end) {
    put(row, left, start);
    if (row >= 1 && row <= page.rows) {
      for (int32_t column = first_column; column <= last_column; ++column) {
        put(row, column, glyphs.horizontal);
      }
    }
    put(row, right, end);
  };

  side(top, glyphs.top_left, glyphs.top_right);
  for (int32_t row = first_row; row <= last_row; ++row) {
    put(row, left, glyphs.vertical);
    put(row, right, glyphs.vertical);
  }
  side(bottom, glyphs.bottom_left, glyphs.bottom_right);
}

void TextScreen::SaveRect(int16_t top, int16_t left, int16_t bottom, int16_t right,
                          uint16_t* buffer, size_t capacity) {
  EnsureIdentified(pc_, info_);
  mouse_.MouseHide();
  const Page page = OpenPage(pc_, info_, kVisiblePage);
  VideoAccess video(pc_, info_.snow_port);
  ForEachBufferCell(page, top, left, bottom, right, capacity, [&](uint32_t offset, uint32_t index) {
    buffer[index] = video.ReadWord(page.segment, offset);
  });
  mouse_.MouseShow();
}

void TextScreen::RestoreRect(int16_t top, int16_t left, int16_t bottom, int16_t right,
                             const uint16_t* buffer, size_t capacity) {
  EnsureIdentified(pc_, info_);
  mouse_.MouseHide();
  const Page page = OpenPage(pc_, info_, kVisiblePage);
  VideoAccess video(pc_, info_.snow_port);
  ForEachBufferCell(page, top, left, bottom, right, capacity, [&](uint32_t offset, uint32_t index) {
    video.WriteWord(page.segment, offset, buffer[index]);
  });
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

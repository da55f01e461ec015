// The viewer in the browser: the core on the simulated PC, compiled to
// WebAssembly. The page (page.js) hands over the book, starts runs and queues
// the browser's input; when the viewer goes idle the screen is presented and
// the run waits for the page (through Asyncify), which the viewer cannot
// tell from polling on.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "book/book_code_page.h"
#include "book/page_title.h"
#include "codepage/text.h"
#include "host/web/browser_keys.h"
#include "pc/simulated/cell_vectors.h"
#include "pc/simulated/memory_file.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

// Provided by library.js.
extern "C" {
// Draws the frame: 2000 cells as shown and with the pointer taken out, the
// latter's text (25 rows of UTF-8), the title of the page shown, the BIOS
// cursor, whether the pointer shows, and where the reader stands (a Place;
// page 0 once the program has ended).
void leafwell_present(const uint16_t* shown, const uint16_t* under_pointer, const char* text,
                      const char* title, int cursor_row, int cursor_column, int cursor_start,
                      int cursor_end, int cursor_visible, int pointer_visible,
                      const int16_t* place);
// The next queued input event, or 0 when none is queued.
uint32_t leafwell_take_event();
// Suspends the run until an input event is queued.
void leafwell_wait_event();
void leafwell_bell();
}

namespace leafwell {
namespace {

// The program's own file, held in memory: the book alone, without a program
// part.
constexpr char kOwnPath[] = "/LEAFWELL.EXE";
constexpr uint16_t kCells = 80 * 25;

// Input events as the page encodes them: the kind in the top byte.
enum EventKind : uint32_t {
  kNamedKeyEvent = 1,   // named key in bits 8-15, modifiers in bits 0-2
  kCharacterEvent = 2,  // Unicode character in bits 3-23, modifiers in bits 0-2
  kMoveEvent = 3,       // row (0-based) in bits 8-15, column in bits 0-7
  kButtonEvent = 4,     // button in bits 8-9, down in bit 0
  kPlaceEvent = 5,      // go to the place the page wrote into the place buffer
  kWheelEvent = 6,      // the wheel's notches in bits 0-7, signed, positive down the page
};

// Where the reader stands, as the page and the viewer exchange it: the page,
// the selected link, the history; then, from the viewer only, the page's
// window and the selected link's cells (0-based screen cells, inclusive; the
// link's row -1 on a page without links).
enum PlaceField : int {
  kPlacePage,
  kPlaceLink,
  kPlaceDepth,
  kPlaceHistory,  // kHistorySize pairs of page and link, oldest first
  kPlaceWindowTop = kPlaceHistory + 2 * kHistorySize,
  kPlaceWindowLeft,
  kPlaceWindowBottom,
  kPlaceWindowRight,
  kPlaceLinkRow,
  kPlaceLinkFirst,
  kPlaceLinkLast,
  kPlaceSize,
};
using Place = int16_t[kPlaceSize];

// Written at the cursor once the reader has left the book.
constexpr char kReturnLine[] = "\r\nPress a key or click to return to the book.";

struct Session {
  uint8_t* book = nullptr;  // the program's own file, kept for the titles
  size_t book_size = 0;
  const CodePage* code_page = &CodePage437();  // the book's, for text and typed letters
  uint16_t shown[kCells] = {};                 // the last frame as shown
  uint16_t under_pointer[kCells] = {};         // and with the pointer taken out
  Place place = {};                            // the page writes here, the viewer reads
  Place shown_place = {};                      // where the last frame stands
};

Session& TheSession() {
  static Session session;
  return session;
}

// Bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
Modifiers ModifiersOf(uint32_t event) {
  return Modifiers{(event & 1) != 0, (event & 2) != 0, (event & 4) != 0};
}

int16_t Clamped(int value, int low, int high) {
  return static_cast<int16_t>(value < low ? low : value > high ? high : value);
}

// Takes the history and the page (not yet shown) from a place.
void TakeHistory(Viewer& viewer, const Place& place) {
  viewer.HistoryDepth = Clamped(place[kPlaceDepth], 0, kHistorySize);
  for (int i = 0; i < viewer.HistoryDepth; ++i) {
    viewer.HistoryStack[i] = {place[kPlaceHistory + 2 * i], place[kPlaceHistory + 2 * i + 1]};
  }
  viewer.CurrentPage = place[kPlacePage];
}

// The link a place selects, once its page is shown: link 1 where the place's
// is not on the page.
void TakeLink(Viewer& viewer, const Place& place) {
  const int16_t link = place[kPlaceLink];
  viewer.CurrentLink = link >= 1 && link <= viewer.LinkCount ? link : 1;
}

// Goes to a place (the browser's Back or Forward, an address typed): its
// history, then its page shown as going back shows one, with its link
// selected, which the loop's next highlight draws.
void GoTo(Viewer& viewer, const Place& place) {
  TakeHistory(viewer, place);
  viewer.CurrentLink = 1;
  // A page below 0 is a page of the title index.
  if (viewer.CurrentPage < 0) {
    viewer.ShowIndexPage();
  } else {
    viewer.ShowPage();
  }
  TakeLink(viewer, place);
}

// Applies one event from the page; pointer_moved tells whether the user's
// pointer has been over the screen yet.
void Apply(SimulatedPc& pc, Viewer& viewer, uint32_t event, bool& pointer_moved) {
  switch (event >> 24) {
    case kNamedKeyEvent: {
      const std::optional<KeyStroke> key = NamedBrowserKey((event >> 8) & 0xFF, ModifiersOf(event));
      if (key) pc.PushKey(key->character, key->scan);
      break;
    }
    case kCharacterEvent: {
      const std::optional<KeyStroke> key =
          CharacterBrowserKey(static_cast<char32_t>((event >> 3) & 0x1FFFFF), ModifiersOf(event),
                              *TheSession().code_page);
      if (key) pc.PushKey(key->character, key->scan);
      break;
    }
    case kMoveEvent:
      pointer_moved = true;
      pc.MoveMouseToCell(static_cast<uint16_t>(event & 0xFF),
                         static_cast<uint16_t>((event >> 8) & 0xFF));
      break;
    case kButtonEvent:
      pc.SetMouseButton(static_cast<int>((event >> 8) & 3), (event & 1) != 0);
      break;
    case kPlaceEvent:
      GoTo(viewer, TheSession().place);
      break;
    case kWheelEvent:
      pc.TurnMouseWheel(static_cast<int8_t>(event & 0xFF));
      break;
    default:
      break;
  }
}

// The rows' characters as UTF-8, one line each.
std::string ScreenText(const std::vector<uint16_t>& cells, const CodePage& code_page) {
  std::string text;
  for (uint16_t row = 0; row < 25; ++row) {
    std::string bytes;
    for (uint16_t i = row * 80; i < (row + 1) * 80 && i < cells.size(); ++i) {
      bytes += static_cast<char>(cells[i] & 0xFF);
    }
    if (row > 0) text += '\n';
    text += ToUtf8(code_page, bytes);
  }
  return text;
}

// The program file held in memory, for reading its book's records.
BookBytes BookInMemory(const Session& session) {
  return {session.book_size,
          [](void* context, uint64_t position, uint8_t* out, size_t count) {
            const uint8_t* bytes = static_cast<const uint8_t*>(context) + position;
            for (size_t i = 0; i < count; ++i) out[i] = bytes[i];
            return true;
          },
          session.book};
}

// A page's title from the program file held in memory.
std::string TitleOf(const Session& session, int page) {
  const BookBytes book = BookInMemory(session);
  uint8_t title[256];
  const size_t length = ReadPageTitle(book, page, title, sizeof title);
  return std::string(title, title + length);
}

// Where the viewer stands, for the page's address, history and panning.
void DescribePlace(const Viewer& viewer, int page, Place& place) {
  for (int16_t& field : place) field = 0;
  place[kPlacePage] = static_cast<int16_t>(page);
  place[kPlaceLink] = viewer.CurrentLink;
  place[kPlaceDepth] = Clamped(viewer.HistoryDepth, 0, kHistorySize);
  for (int i = 0; i < place[kPlaceDepth]; ++i) {
    place[kPlaceHistory + 2 * i] = viewer.HistoryStack[i].page;
    place[kPlaceHistory + 2 * i + 1] = viewer.HistoryStack[i].link;
  }
  // A damaged book's window may lie off the screen: clamped to it.
  const PageWindowState& window = viewer.PageWindow;
  place[kPlaceWindowTop] = Clamped(window.top - 1, 0, kScreenRows - 1);
  place[kPlaceWindowLeft] = Clamped(window.left - 1, 0, kScreenColumns - 1);
  place[kPlaceWindowBottom] = Clamped(window.bottom - 1, place[kPlaceWindowTop], kScreenRows - 1);
  place[kPlaceWindowRight] = Clamped(window.right - 1, place[kPlaceWindowLeft], kScreenColumns - 1);
  place[kPlaceLinkRow] = -1;
  if (viewer.CurrentLink >= 1 && viewer.CurrentLink <= viewer.LinkCount) {
    const LinkSlotEntry& link = viewer.LinkSlot[viewer.CurrentLink - 1];
    const int row = window.top + (link.packed_position >> 8) - 1;
    const int first = window.left + (link.packed_position & 0xFF);
    place[kPlaceLinkRow] = Clamped(row, 0, kScreenRows - 1);
    place[kPlaceLinkFirst] = Clamped(first, 0, kScreenColumns - 1);
    place[kPlaceLinkLast] =
        Clamped(first + link.length - 1, place[kPlaceLinkFirst], kScreenColumns - 1);
  }
}

void Present(SimulatedPc& pc, const Viewer& viewer, bool pointer_moved) {
  Session& session = TheSession();
  const std::vector<uint16_t> under = CellsUnderPointer(pc);
  // The driver's pointer shows once the user's pointer has been over the
  // screen, so the first frame is the page alone, not a block at its centre.
  const std::vector<uint16_t> shown = pointer_moved ? VisibleCells(pc) : under;
  for (uint16_t i = 0; i < kCells && i < shown.size(); ++i) {
    session.shown[i] = shown[i];
    session.under_pointer[i] = under[i];
  }
  const int page = pc.exited() ? 0 : viewer.CurrentPage;
  const std::string text = ScreenText(under, *session.code_page);
  const std::string title = ToUtf8(*session.code_page, TitleOf(session, page));
  const CursorReading cursor = pc.cursor();
  DescribePlace(viewer, page, session.shown_place);
  leafwell_present(session.shown, session.under_pointer, text.c_str(), title.c_str(), cursor.row,
                   cursor.column, cursor.start, cursor.end, pc.cursor_visible() ? 1 : 0,
                   pointer_moved && pc.mouse_pointer_visible() ? 1 : 0, session.shown_place);
}

}  // namespace
}  // namespace leafwell

using leafwell::TheSession;

extern "C" {

// The names of the keys the page hands over by number (see browser_keys.h).
EMSCRIPTEN_KEEPALIVE const char* leafwell_key_names() {
  static const std::string names = leafwell::BrowserKeyNames();
  return names.c_str();
}

// A buffer of the given size, zero-filled, for the page to copy the book
// into; null when there is no room for it.
EMSCRIPTEN_KEEPALIVE uint8_t* leafwell_book_buffer(uint32_t size) {
  leafwell::Session& session = TheSession();
  std::free(session.book);
  session.book_size = 0;
  session.book = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
  if (session.book != nullptr) session.book_size = size;
  return session.book;
}

// Makes the book the program's own file; false when it cannot be.
EMSCRIPTEN_KEEPALIVE int leafwell_install_book() {
  leafwell::Session& session = TheSession();
  session.code_page =
      &leafwell::ShownCodePage(leafwell::ReadBookCodePage(leafwell::BookInMemory(session)));
  return leafwell::SetMemoryFile(leafwell::kOwnPath, session.book, session.book_size) ? 1 : 0;
}

// The buffer the page writes a place into (the fields of Place), before a
// run that starts there or a place event.
EMSCRIPTEN_KEEPALIVE int16_t* leafwell_place_buffer() { return TheSession().place; }

// One run of the program, from start to its end: mouse_switch stands for the
// NameRecord's switch, mono for /B on the command line; with from_place the
// run opens at the place in the place buffer instead of page 1.
EMSCRIPTEN_KEEPALIVE void leafwell_run(int mouse_switch, int mono, int from_place) {
  using namespace leafwell;
  Session& session = TheSession();
  MachineConfig config;
  config.own_path = kOwnPath;
  config.command_tail = mono ? " /B" : "";
  SimulatedPc pc(config);
  // The program's own NameRecord with the book's mouse switch.
  uint8_t name_record[kNameRecordSize];
  for (int i = 0; i < kNameRecordSize; ++i) name_record[i] = NameRecord[i];
  name_record[kNameRecordMouseSwitch] = static_cast<uint8_t>(mouse_switch);

  auto viewer = std::make_unique<Viewer>(
      pc, StartupOptions{.open_read_only = true, .configuration_record = name_record});
  bool pointer_moved = false;
  // DOS writes standard output to the screen at the cursor.
  pc.SetStdoutSink([&pc](const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) pc.Teletype(static_cast<uint8_t>(text[i]));
  });
  pc.SetBellHandler([] { leafwell_bell(); });
  pc.SetIdleHandler([&] {
    uint32_t event = leafwell_take_event();
    if (event == 0) {
      Present(pc, *viewer, pointer_moved);
      leafwell_wait_event();
      event = leafwell_take_event();
    }
    if (event != 0) Apply(pc, *viewer, event, pointer_moved);
  });
  // The program's run, entered at a place as `leafbook render --page` does.
  if (viewer->StartUp()) {
    if (from_place) TakeHistory(*viewer, session.place);
    // A page of the title index (a reload there) is shown once the screen
    // is ready, over page 1, as going to that place shows it.
    const int16_t index_page = viewer->CurrentPage < 0 ? viewer->CurrentPage : 0;
    if (index_page != 0) viewer->CurrentPage = 1;
    viewer->PrepareScreen();
    if (index_page != 0) {
      viewer->CurrentPage = index_page;
      viewer->CurrentLink = 1;
      viewer->ShowIndexPage();
    }
    if (from_place) TakeLink(*viewer, session.place);
    viewer->NavigationLoop();
    viewer->Leave();
    // The screen the program left says how to come back.
    for (const char* c = kReturnLine; *c != 0; ++c) pc.Teletype(static_cast<uint8_t>(*c));
  }
  pc.SetIdleHandler(nullptr);
  Present(pc, *viewer, false);
}

}  // extern "C"

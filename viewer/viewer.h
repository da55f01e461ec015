// The viewer: one module of operations sharing program-wide state. Start-up
// and book opening, page loading and display, the navigation loop with its
// history, and the translation of keys and mouse actions into input codes.
#pragma once

#include <cstdint>

#include "book/limits.h"
#include "book/line_expander.h"
#include "book/name_record.h"
#include "book/records.h"
#include "pc/pc.h"
#include "runtime/runtime.h"
#include "screen/adapter.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "viewer/input_codes.h"

namespace leafwell {

inline constexpr uint16_t kScreenCells = kScreenRows * kScreenColumns;
// Characters a text row holds: a window's column count is one byte.
inline constexpr int16_t kRowCapacity = 255;
inline constexpr int16_t kHistorySize = 64;
// The file number the program file (and so the book) is open under.
inline constexpr uint8_t kBookFile = 1;

// The program's initialised NameRecord (book/name_record.h). The authoring
// tool patches it in the program file, so it is read through a volatile
// reference.
extern const volatile uint8_t NameRecord[kNameRecordSize];

struct StartupOptions {
  // Open the own file for reading only, where the platform refuses write
  // access to a running program.
  bool open_read_only = false;
};

struct PageWindowState {
  int16_t top, left, rows, columns, bottom, right;
};

struct LinkSlotEntry {
  int16_t target_page;
  int16_t packed_position;
  int16_t length;
  int16_t first_letter;
};

struct HistoryEntry {
  int16_t page;
  int16_t link;
};

class Viewer {
 public:
  Viewer(Pc& pc, const StartupOptions& options)
      : pc(pc),
        options(options),
        runtime(pc),
        mouse(pc, ScreenDisplayInfo),
        screen(pc, ScreenDisplayInfo, mouse) {}
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Program entry: start-up, then the navigation loop. Returns once the
  // program has ended through DosExit.
  void Run();

  // Start-up and book opening.
  bool StartUp();  // false when the program has ended (book rejected)
  void BuildProgramFileName();
  void OpenBook();

  // Page loading and display.
  void ShowPage();
  void RecolourLink(int16_t link, uint8_t colour);
  void PrintAt(int16_t row, int16_t column, const uint8_t* text, uint16_t length, uint8_t colour);

  // Navigation loop and history.
  void PrepareScreen();
  void NavigationLoop();  // returns when Esc ended the loop
  void Leave();
  void HighlightLink();
  void PushHistory();
  void SelectLinkVertically(int16_t direction);

  // Input events.
  KeyCode NextInput();
  KeyCode PollKey();
  void PollButton();
  void LinkAtPointer();

  Pc& pc;
  StartupOptions options;
  Runtime runtime;
  DisplayInfo ViewerDisplayInfo;
  DisplayInfo ScreenDisplayInfo;
  Mouse mouse;
  TextScreen screen;
  LineExpander expander;

  // Start-up.
  // The NameRecord start-up reads; tests point it at a record of their own.
  const volatile uint8_t* name_record = NameRecord;
  int16_t MonoMode = 0;
  int16_t MouseInUse = 0;
  char ProgramFileName[kPathCapacity] = {};
  int16_t FileRejected = 0;
  BookTrailer Trailer{};
  BookHeader Header{};
  uint8_t EmphasisMarker = 0;

  // The current page.
  PageWindowState PageWindow{};
  uint8_t FrameColour = 0, TextColour = 0, EmphasisColour = 0, LinkColour = 0;
  uint8_t ArrowColour = 0, SelectedLinkColour = 0;
  int16_t FrameStyle = 0;
  int16_t LinkCount = 0;
  int16_t NextPageFlag = 0;
  uint8_t TextRows[kMaxRows][kRowCapacity] = {};
  PageLinkRecord PageLinks[kMaxPageLinks] = {};
  LinkSlotEntry LinkSlot[kMaxPageLinks] = {};  // LinkSlot[i - 1] is link i
  // Left behind by RecolourLink: the link's screen row and cell columns.
  int16_t LinkRow = 0, LinkFirstColumn = 0, LinkLastColumn = 0;

  // Navigation.
  uint16_t SavedScreen[kScreenCells] = {};
  uint16_t ShadedScreen[kScreenCells] = {};
  CursorState SavedCursor = 0;
  int16_t CurrentPage = 0;
  int16_t CurrentLink = 0;
  HistoryEntry HistoryStack[kHistorySize] = {};  // HistoryStack[k - 1] is entry k
  int16_t HistoryDepth = 0;
  int16_t ShownLink = 0;

  // Input.
  int16_t ButtonToPoll = 0;
  int16_t PressCount = 0;
  int16_t ButtonState = 0;
  int16_t PointerColumn = 0;
  int16_t PointerRow = 0;
  int16_t LeftPressSeen = 0;
  int16_t HitLink = 0;

 private:
  // The navigation loop's actions, one per row of its key table.
  void ActOn(KeyCode key);
  void SearchLetter(KeyCode key);
  void FollowLink();
  void GoBack();
  void ShowNextPage();
};

}  // namespace leafwell

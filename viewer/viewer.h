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
// reference. Declared only: its constant bytes are in name_record.cpp.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern const volatile uint8_t NameRecord[kNameRecordSize];

struct StartupOptions {
  // Open the own file for reading only, where the platform refuses write
  // access to a running program.
  bool open_read_only = false;
  // The NameRecord start-up takes the fallback name and the mouse switch
  // from: the program's own, or a copy a test or the fuzzer hands in.
  const volatile uint8_t* configuration_record = NameRecord;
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

// The viewer's operations and its program-wide variables keep the names the
// system's description gives them; its other members follow the rule of the
// rest of the core (private, lower case, a trailing underscore).
class Viewer {
 public:
  Viewer(Pc& pc, const StartupOptions& options)
      : pc_(pc),
        options_(options),
        runtime_(pc),
        mouse_(pc, ScreenDisplayInfo),
        screen_(pc, ScreenDisplayInfo, mouse_) {}
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Program entry: start-up, then the navigation loop. Returns once the
  // program has ended through DosExit.
  void Run();

  // Start-up and book opening.
  bool StartUp();  // false when the program has ended (book rejected)
  void BuildProgramFileName();
  void OpenBook();
  // The records OpenBook read; they stay for the whole run.
  const BookTrailer& Trailer() const { return trailer_; }
  const BookHeader& Header() const { return header_; }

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

  // Two adapter identifications, each filled by its own first use: the
  // start-up asks for the adapter class through ViewerDisplayInfo, the screen
  // and mouse services identify through ScreenDisplayInfo when they first
  // need the video segment. Neither fills the other, so the hardware is
  // probed twice and both arrive at the same answer.
  DisplayInfo ViewerDisplayInfo;
  DisplayInfo ScreenDisplayInfo;

  // Start-up.
  int16_t MonoMode = 0;
  int16_t MouseInUse = 0;
  char ProgramFileName[kPathCapacity] = {};
  int16_t FileRejected = 0;
  uint8_t EmphasisMarker = 0;

  // The current page.
  PageWindowState PageWindow{};
  uint8_t FrameColour = 0, TextColour = 0, EmphasisColour = 0, LinkColour = 0;
  uint8_t ArrowColour = 0, SelectedLinkColour = 0;
  int16_t FrameStyle = 0;
  int16_t LinkCount = 0;
  int16_t NextPageFlag = 0;
  uint8_t TextRows[kMaxRows][kRowCapacity] = {};
  LinkSlotEntry LinkSlot[kMaxPageLinks] = {};  // LinkSlot[i - 1] is link i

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
  // The steps of ShowPage: the page is read whole before the screen is
  // touched, then drawn in layers, attributes first and characters last.
  void ReadPageRecord();
  void ReadTextRows();
  void ReadLinks();
  void DrawWindow();
  void DrawEmphasis();
  void DrawTextRows();

  // The navigation loop's actions, one per row of its key table.
  void ActOn(KeyCode key);
  void SearchLetter(KeyCode key);
  void FollowLink();
  void GoBack();
  void ShowNextPage();
  void GoHome();

  Pc& pc_;
  StartupOptions options_;
  Runtime runtime_;
  Mouse mouse_;
  TextScreen screen_;
  LineExpander expander_;

  BookTrailer trailer_{};
  BookHeader header_{};
  PageLinkRecord page_links_[kMaxPageLinks] = {};  // the page-link table
  // Left behind by RecolourLink: the link's screen row and cell columns.
  int16_t link_row_ = 0, link_first_column_ = 0, link_last_column_ = 0;
};

}  // namespace leafwell

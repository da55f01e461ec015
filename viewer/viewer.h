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
// Characters the search prompt holds.
inline constexpr int16_t kSearchCapacity = 64;
// The most characters of a text row the screen shows: a window's text
// begins in column 3 at the earliest.
inline constexpr int16_t kShownColumns = kScreenColumns - 2;
// A page block at the format's limits: record, links, line lengths, lines.
inline constexpr uint16_t kMaxPageBlock =
    kPageRecordSize + kMaxPageLinks * kPageLinkRecordSize + kMaxRows + kMaxRows * kMaxCodedLine;
// Cells a search hit can mark on the screen.
inline constexpr uint16_t kMarkCapacity = 4 * kScreenColumns;
// Bytes the search reads beyond a page block at the format's limits, so
// that one read brings the blocks of several pages.
inline constexpr uint16_t kReadAhead = 4096;
// The search's room: the page blocks read ahead, then the page index
// entries, the link records and the link texts read ahead. Each part is
// written (read or zeroed) before it is looked at.
inline constexpr uint16_t kPageBlockRoom = kMaxPageBlock + kReadAhead;
inline constexpr uint16_t kPageEntryRoom = 32 * kPageIndexEntrySize;
inline constexpr uint16_t kLinkRecordRoom = 32 * kLinkRecordSize;
inline constexpr uint16_t kLinkTextRoom = 2 * kRowCapacity;
inline constexpr uint16_t kSearchRoom =
    kPageBlockRoom + kPageEntryRoom + kLinkRecordRoom + kLinkTextRoom;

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

// A history entry's page is a book page, or minus the number of a page of
// the title index.
struct HistoryEntry {
  int16_t page;
  int16_t link;
};

// Bytes of the book read ahead of need, of four kinds: what one read
// brought from a start on (zero past the file's end), held until it is
// dropped, so that records lying one after another cost one DOS read
// between them.
enum ReadAheadKind : uint8_t { kPageEntries, kPageBlocks, kLinkRecords, kLinkTexts };

// One row's run of cells that a search hit marks.
struct MarkedCells {
  int16_t row, first, last;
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

  // Finding: the search prompt and the search through the pages, the marks
  // a hit leaves until the next key, the title index.
  void OpenSearchPrompt();
  void FindNext(int16_t past_hit);  // 1: after the last hit; 0: from it
  void ClearFindings();
  void ShowTitleIndex();
  void ShowIndexPage();
  // The title index's pages, while it is shown ("Index (k/n)": n).
  int16_t IndexPageCount() const;

  // Input events.
  KeyCode NextInput();
  // A key as typed, or Esc for a press of the right button; the left
  // button's state polled (ButtonState, PressCount) when neither came.
  KeyCode KeyOrRightPress();
  KeyCode PollKey();
  void PollButton();
  void LinkAtPointer();

  // The small variables come first and the tables last: the DOS program
  // reaches the members near the start of the object with shorter
  // instructions.

  // The current page.
  PageWindowState PageWindow{};
  int16_t LinkCount = 0;
  int16_t NextPageFlag = 0;
  int16_t FrameStyle = 0;
  uint8_t FrameColour = 0, TextColour = 0, EmphasisColour = 0, LinkColour = 0;
  uint8_t ArrowColour = 0, SelectedLinkColour = 0;

  // Navigation. CurrentPage is minus the index page's number while the title
  // index is shown.
  int16_t CurrentPage = 0;
  int16_t CurrentLink = 0;
  int16_t HistoryDepth = 0;
  int16_t ShownLink = 0;
  CursorState SavedCursor = 0;

  // Input.
  int16_t ButtonToPoll = 0;
  int16_t PressCount = 0;
  int16_t ButtonState = 0;
  int16_t PointerColumn = 0;
  int16_t PointerRow = 0;
  int16_t LeftPressSeen = 0;
  int16_t HitLink = 0;

  // Start-up.
  int16_t MonoMode = 0;
  int16_t MouseInUse = 0;
  int16_t FileRejected = 0;
  uint8_t EmphasisMarker = 0;

  // Two adapter identifications, each filled by its own first use: the
  // start-up asks for the adapter class through ViewerDisplayInfo, the screen
  // and mouse services identify through ScreenDisplayInfo when they first
  // need the video segment. Neither fills the other, so the hardware is
  // probed twice and both arrive at the same answer.
  DisplayInfo ViewerDisplayInfo;
  DisplayInfo ScreenDisplayInfo;

 private:
  // A page's entry in the page index, zeros where the file ends first.
  PageIndexEntry ReadPageIndexEntry(int16_t page);
  // The steps of ShowPage: the page is read whole before the screen is
  // touched, then drawn in layers, attributes first and characters last.
  void ReadPageRecord(int16_t page);
  void ReadTextRows();
  void ReadLinks();
  void DrawPage(bool with_emphasis);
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
  void ShowCurrent();  // a book page, or a page of the title index

  // Finding (search.cpp, page_text.cpp, title_index.cpp).
  void PrintBottomRow(const uint8_t* text, int16_t length);
  void ShowMessage(const uint8_t* label, int16_t label_length);
  void MarkHit(int16_t start);
  KeyCode PromptInput();
  // The link's record, and the length of its text (cut at kRowCapacity),
  // left at link_text_ where it was read ahead until the next link is read.
  uint16_t ReadLinkText(uint16_t link_number, LinkRecord& record);
  bool ReadPageText(int16_t page);
  uint8_t* ReadAhead(ReadAheadKind kind, uint32_t position, uint16_t count);
  void DropReadAhead(ReadAheadKind kind) { read_ahead_held_[kind] = false; }
  bool ScanLinks(const uint8_t* page_links, int links, bool write);
  int16_t BuildText(int16_t mark_start, int16_t mark_end);
  int16_t FindInText(int16_t length, int16_t from) const;
  void ChooseAnchor();
  bool MayHoldAnchor(uint8_t* bytes, uint16_t length, bool coded) const;
  bool CheckTitleOrder();
  void SortTitles();
  int16_t TitlePage(int16_t entry);
  uint16_t ReadTitle(int16_t page, uint8_t* out, uint16_t capacity);
  int16_t TitleCount() const;
  int16_t IndexRows() const;

  Pc& pc_;
  StartupOptions options_;
  Runtime runtime_;
  Mouse mouse_;
  TextScreen screen_;

  // Left behind by RecolourLink: the link's screen row and cell columns.
  int16_t link_row_ = 0, link_first_column_ = 0, link_last_column_ = 0;

  // The search: the lengths of the text as typed and of the same folded
  // with its blanks run together, the last hit (page and place in the
  // page's text), and the character whose coded forms tell which pages
  // need a closer look.
  int16_t search_length_ = 0, query_length_ = 0;
  int16_t hit_page_ = 0, hit_start_ = 0;
  // The anchor's cases as stored in text, then its one form in coded lines
  // folded by fold_bits_ (none: the coded lines are looked through for
  // each case).
  uint8_t anchor_forms_[3] = {};
  int16_t anchor_plain_count_ = 0;
  uint8_t fold_bits_;  // set with the anchor
  int16_t scan_row_count_ = 0, scan_shown_ = 0, scan_text_at_ = 0;
  int16_t mark_count_ = 0;
  bool bottom_row_saved_ = false;
  // The screen shows the shade alone (PrepareScreen has just drawn it): the
  // first page needs no background put back first.
  bool shade_shown_ = false;
  // Whether each kind read ahead holds its bytes.
  bool read_ahead_held_[4] = {};
  // The title index: whether the book's title order was checked and held
  // up; when it did not, the viewer's own order of the pages (kept in the
  // search's block room, so made again after a search).
  bool order_checked_ = false, order_damaged_ = false, order_sorted_ = false;

  BookTrailer trailer_{};
  BookHeader header_{};

 public:
  char ProgramFileName[kPathCapacity] = {};
  uint8_t TextRows[kMaxRows][kRowCapacity] = {};
  LinkSlotEntry LinkSlot[kMaxPageLinks] = {};  // LinkSlot[i - 1] is link i
  uint16_t SavedScreen[kScreenCells] = {};
  uint16_t ShadedScreen[kScreenCells] = {};
  HistoryEntry HistoryStack[kHistorySize] = {};  // HistoryStack[k - 1] is entry k

 private:
  LineExpander expander_;
  PageLinkRecord page_links_[kMaxPageLinks] = {};  // the page-link table
  uint8_t search_text_[kSearchCapacity] = {};
  uint8_t query_[kSearchCapacity] = {};
  // Where each kind read ahead starts in the book; the link text last read
  // (set before it is used).
  uint32_t read_ahead_start_[4] = {};
  uint8_t* link_text_;
  // Until the next key: the hit's cells as they were, and the bottom row
  // under a message.
  MarkedCells marks_[kMaxRows] = {};
  uint16_t mark_cells_[kMarkCapacity] = {};
  uint16_t bottom_row_[kScreenColumns] = {};
  // Last, and not cleared: the search writes these bytes before it reads
  // them, so a viewer that has not searched has not touched their pages.
  // What the search read of a page, apart from the page on the screen: the
  // block as stored (then its text in the room the coded lines leave), and
  // the rows as shown with the link texts written in; the blocks read after
  // it behind it, then the other kinds read ahead (kSearchRoom): the page
  // index, the page blocks (in the search's room), the link table and the
  // link texts.
  uint8_t scan_block_[kSearchRoom];
  uint8_t scan_rows_[kMaxRows][kShownColumns];
};

}  // namespace leafwell

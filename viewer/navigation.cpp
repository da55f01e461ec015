// The navigation loop and its history: prepares the screen and the mouse,
// shows the first page, then highlights, polls and acts until Esc, and puts
// the screen back as it was.
#include <cstring>

#include "viewer/input_codes.h"
#include "viewer/viewer.h"

namespace leafwell {

namespace {

constexpr uint8_t kShade = 0xB0;
constexpr uint8_t kShadeColour = 0x17;
constexpr uint8_t kMonoShadeColour = 0x07;
constexpr int16_t kFarAway = 32500;

}  // namespace

void Viewer::PrepareScreen() {
  screen_.SaveRect(1, 1, kScreenRows, kScreenColumns, SavedScreen, kScreenCells);
  SavedCursor = screen_.GetCursorState();

  // The 2000 shade characters are laid out in ShadedScreen's own storage:
  // they are printed before the shaded screen is saved over them, so the
  // background string needs no buffer of its own.
  uint8_t* shade = reinterpret_cast<uint8_t*>(ShadedScreen);
  memset(shade, kShade, kScreenCells);
  screen_.SetCursorPosition(1, 1);
  screen_.PrintAtCursor(shade, kScreenCells, MonoMode != 0 ? kMonoShadeColour : kShadeColour);
  screen_.SaveRect(1, 1, kScreenRows, kScreenColumns, ShadedScreen, kScreenCells);
  shade_shown_ = true;

  if (MouseInUse != 0) {
    mouse_.MouseReset(MouseInUse);
    if (MouseInUse != 0) {
      // The pointer shows the cell under it with both colours inverted.
      mouse_.MouseSetTextPointer(kInvertColour, kInvertColour);
      mouse_.MouseShow();
      mouse_.MouseEnableWheel();
    }
  }
  // Right-button presses made before the viewer began are taken and dropped.
  ButtonToPoll = kRightButton;
  PollButton();

  CurrentLink = 1;
  ShowPage();
}

void Viewer::HighlightLink() {
  if (LinkCount == 0) return;
  if (CurrentLink == ShownLink) return;
  if (ShownLink != 0) RecolourLink(ShownLink, LinkColour);
  RecolourLink(CurrentLink, SelectedLinkColour);
  ShownLink = CurrentLink;
  // The cursor goes on the link text's first character. A link placed off
  // the screen by a broken book leaves the cursor hidden.
  const int16_t column = static_cast<int16_t>(link_first_column_ + 1);
  if (link_row_ < 1 || link_row_ > kScreenRows || column < 1 || column > kScreenColumns) return;
  screen_.SetCursorPosition(link_row_, column);
  screen_.ShowCursor();
}

void Viewer::PushHistory() {
  if (HistoryDepth < kHistorySize) {
    ++HistoryDepth;
  } else {
    memmove(&HistoryStack[0], &HistoryStack[1], (kHistorySize - 1) * sizeof HistoryStack[0]);
  }
  HistoryStack[HistoryDepth - 1] = {CurrentPage, CurrentLink};
}

void Viewer::SelectLinkVertically(int16_t direction) {
  const int16_t n = LinkCount;
  const int16_t end = direction > 0 ? n : 1;
  const int16_t wrap = direction > 0 ? 1 : n;
  if (CurrentLink == end) {
    CurrentLink = wrap;
    return;
  }
  // Positions are compared as signed 16-bit values, as they are stored.
  const int16_t target =
      static_cast<int16_t>(static_cast<uint16_t>(direction * 256) +
                           static_cast<uint16_t>(LinkSlot[CurrentLink - 1].packed_position));
  int16_t best = kFarAway;
  // A link farther than any distance on the screen (a broken book) never
  // becomes the best; if the scan stops at it, the selection stays put.
  int16_t best_link = CurrentLink;
  int16_t distance = 0;
  do {
    CurrentLink = static_cast<int16_t>(CurrentLink + direction);
    const int16_t difference =
        static_cast<int16_t>(static_cast<uint16_t>(LinkSlot[CurrentLink - 1].packed_position) -
                             static_cast<uint16_t>(target));
    // In 16 bits the absolute value of -32768 stays -32768, nearer than any.
    distance = static_cast<int16_t>(difference < 0 ? -difference : difference);
    if (distance < best) {
      best = distance;
      best_link = CurrentLink;
    }
  } while (!(distance > best || CurrentLink == end));
  if (distance > best) CurrentLink = best_link;
}

void Viewer::NavigationLoop() {
  for (;;) {
    // A hit's marks and message last until the next key, or until a press
    // moves the selection (they go first, so that what they saved is put
    // back before the highlight moves).
    if (LinkCount != 0 && CurrentLink != ShownLink) ClearFindings();
    HighlightLink();
    const KeyCode key = NextInput();
    if (key != key_code::kNone) ClearFindings();
    if (key == key_code::kEsc) return;
    ActOn(key);
  }
}

void Viewer::ActOn(KeyCode key) {
  const int16_t n = LinkCount;
  switch (key) {
    case key_code::kSpace:
    case key_code::kTab:
    case key_code::kRight:
      if (n != 0) CurrentLink = CurrentLink == n ? 1 : static_cast<int16_t>(CurrentLink + 1);
      return;
    case key_code::kShiftTab:
    case key_code::kLeft:
      if (n != 0) CurrentLink = CurrentLink == 1 ? n : static_cast<int16_t>(CurrentLink - 1);
      return;
    case key_code::kEnter:
      if (n != 0) FollowLink();
      return;
    case key_code::kDown:
      if (n != 0) SelectLinkVertically(1);
      return;
    case key_code::kUp:
      if (n != 0) SelectLinkVertically(-1);
      return;
    case key_code::kPageUp:
      if (HistoryDepth != 0) GoBack();
      return;
    case key_code::kPageDown:
      // The index's pages count down from -1; its last page has no flag.
      if (NextPageFlag != 0 && CurrentPage < header_.page_count) ShowNextPage();
      return;
    case key_code::kHome:
      if (CurrentPage != 1) GoHome();
      return;
    case key_code::kFind:
      OpenSearchPrompt();
      return;
    case key_code::kF3:
      if (query_length_ != 0) {
        FindNext(1);
      } else {
        OpenSearchPrompt();
      }
      return;
    case key_code::kF1:
      if (CurrentPage > 0) ShowTitleIndex();
      return;
    default:
      // A character code is at most FFh, so the high range needs no end.
      if (key >= key_code::kFirstSearchKey &&
          (key <= key_code::kLastSearchKey || key >= key_code::kFirstHighSearchKey)) {
        SearchLetter(key);
      }
      return;
  }
}

void Viewer::SearchLetter(KeyCode key) {
  // The next link after the selected one whose first letter is the key,
  // going round; a full circle ends where it began.
  const int16_t n = LinkCount;
  const int16_t start = CurrentLink;
  for (int16_t step = 0; n != 0 && step < n; ++step) {
    CurrentLink = CurrentLink == n ? 1 : static_cast<int16_t>(CurrentLink + 1);
    if (LinkSlot[CurrentLink - 1].first_letter == key || CurrentLink == start) break;
  }
}

void Viewer::FollowLink() {
  PushHistory();
  CurrentPage = LinkSlot[CurrentLink - 1].target_page;
  CurrentLink = 1;
  ShowPage();
}

void Viewer::GoBack() {
  // The link selected when the page was left is selected again.
  CurrentPage = HistoryStack[HistoryDepth - 1].page;
  CurrentLink = HistoryStack[HistoryDepth - 1].link;
  --HistoryDepth;
  ShowCurrent();
}

void Viewer::ShowNextPage() {
  PushHistory();
  CurrentPage = static_cast<int16_t>(CurrentPage < 0 ? CurrentPage - 1 : CurrentPage + 1);
  CurrentLink = 1;
  ShowCurrent();
}

void Viewer::ShowCurrent() {
  if (CurrentPage < 0) {
    ShowIndexPage();
  } else {
    ShowPage();
  }
}

void Viewer::GoHome() {
  PushHistory();
  CurrentPage = 1;
  CurrentLink = 1;
  ShowPage();
}

void Viewer::Leave() {
  runtime_.Close(kBookFile);
  runtime_.RemoveCriticalErrorHandler();
  mouse_.MouseHide();
  screen_.RestoreRect(1, 1, kScreenRows, kScreenColumns, SavedScreen, kScreenCells);
  screen_.SetCursorState(SavedCursor);
  runtime_.EndProgram(0);
}

}  // namespace leafwell

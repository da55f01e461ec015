// Input events: the keyboard and the mouse turned into one stream of key
// codes for the navigation loop. Every call looks once and returns at once.
#include "viewer/viewer.h"

namespace leafwell {

namespace {

constexpr int16_t kLeftButton = 1;
constexpr int16_t kRightButton = 2;
constexpr int16_t kLeftButtonBit = 1;
constexpr int16_t kEsc = 27;
constexpr int16_t kEnter = 13;
constexpr int16_t kPageUp = -73;
constexpr int16_t kPageDown = -81;

}  // namespace

int16_t Viewer::PollKey() {
  if (!pc.KeyWaiting()) return 0;
  const KeyStroke key = pc.ReadKey();
  if (key.character != 0) return key.character;
  return static_cast<int16_t>(-key.scan);
}

void Viewer::PollButton() {
  if (MouseInUse == 0) return;
  int16_t state = 0, x = 0, y = 0;
  mouse.MouseGetPresses(ButtonToPoll, state, PressCount, x, y);
  mouse.MouseGetPosition(PointerColumn, PointerRow, ButtonState);
}

void Viewer::LinkAtPointer() {
  HitLink = 0;
  for (int16_t i = 1; i <= LinkCount; ++i) {
    const LinkSlotEntry& slot = LinkSlot[i - 1];
    const uint16_t packed = static_cast<uint16_t>(slot.packed_position);
    if (PageWindow.top + (packed >> 8) != PointerRow) continue;
    // The link's characters and the one cell after them; the cell before the
    // text, which the highlight covers, is not part of it.
    const int32_t first = PageWindow.left + (packed & 0xFF) + 1;
    const int32_t last = first + slot.length;
    if (first <= PointerColumn && PointerColumn <= last) {
      CurrentLink = i;
      HitLink = i;
      return;
    }
  }
}

int16_t Viewer::NextInput() {
  int16_t key = PollKey();
  if (key != 0) {
    if (key >= 'a' && key <= 'z') key = static_cast<int16_t>(key - 32);
    return key;
  }

  ButtonToPoll = kRightButton;
  PollButton();
  if (PressCount != 0) {
    PressCount = 0;
    return kEsc;
  }

  ButtonToPoll = kLeftButton;
  PollButton();
  if ((ButtonState & kLeftButtonBit) != 0 || PressCount != 0) {
    LeftPressSeen = -1;
    LinkAtPointer();
    // The arrow cells answer only a new press, so a held button gives one
    // step. On a one-row window both tests meet the same cell: Page Down wins.
    if (PressCount != 0 && PointerColumn == PageWindow.right) {
      if (PointerRow == PageWindow.top + 1) key = kPageUp;
      if (PointerRow == PageWindow.bottom - 1) key = kPageDown;
    }
  }
  if (ButtonState == 0 && LeftPressSeen != 0) {
    LeftPressSeen = 0;
    LinkAtPointer();
    if (HitLink != 0) key = kEnter;
  }
  return key;
}

}  // namespace leafwell

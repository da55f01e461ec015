// Input events: the keyboard and the mouse turned into one stream of key
// codes for the navigation loop. Every call looks once and returns at once.
#include "viewer/input_codes.h"
#include "viewer/viewer.h"

namespace leafwell {

KeyCode Viewer::PollKey() {
  if (!pc_.KeyWaiting()) return key_code::kNone;
  const KeyStroke key = pc_.ReadKey();
  if (key.character != 0) return key.character;
  return ExtendedKey(key.scan);
}

void Viewer::PollButton() {
  if (MouseInUse == 0) return;
  int16_t state = 0, x = 0, y = 0;
  mouse_.MouseGetPresses(ButtonToPoll, state, PressCount, x, y);
  mouse_.MouseGetPosition(PointerColumn, PointerRow, ButtonState);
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

KeyCode Viewer::KeyOrRightPress() {
  const KeyCode key = PollKey();
  if (key != key_code::kNone) return key;
  ButtonToPoll = kRightButton;
  PollButton();
  if (PressCount != 0) {
    PressCount = 0;
    return key_code::kEsc;
  }
  ButtonToPoll = kLeftButton;
  PollButton();
  return key_code::kNone;
}

KeyCode Viewer::NextInput() {
  KeyCode key = KeyOrRightPress();
  if (key != key_code::kNone) return FoldedLetter(key);

  if ((ButtonState & kLeftButtonBit) != 0 || PressCount != 0) {
    LeftPressSeen = -1;
    LinkAtPointer();
    // The arrow cells answer only a new press, so a held button gives one
    // step. On a one-row window both tests meet the same cell: Page Down wins.
    if (PressCount != 0 && PointerColumn == PageWindow.right) {
      if (PointerRow == PageWindow.top + 1) key = key_code::kPageUp;
      if (PointerRow == PageWindow.bottom - 1) key = key_code::kPageDown;
    }
  }
  if (ButtonState == 0 && LeftPressSeen != 0) {
    LeftPressSeen = 0;
    LinkAtPointer();
    if (HitLink != 0) key = key_code::kEnter;
  }
  // The wheel steps pages, one notch per call that found nothing else.
  if (key == key_code::kNone) {
    const int16_t step = mouse_.MouseWheelStep();
    if (step > 0) key = key_code::kPageDown;
    if (step < 0) key = key_code::kPageUp;
  }
  return key;
}

}  // namespace leafwell

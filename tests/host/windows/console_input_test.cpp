// Console input records to BIOS keys and mouse events. The wine records were
// recorded with CONREC.EXE under wine in tmux; the Windows forms are those
// the console API documents (virtual key, make code, character, state).
#include "host/windows/console_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace leafwell {

// Readable mouse actions in failures: Move(5, 3), Press(0, 10, 1).
std::ostream& operator<<(std::ostream& out, const MouseAction& a) {
  static constexpr const char* kKinds[] = {"Move", "Press", "Release"};
  out << kKinds[static_cast<int>(a.kind)] << "(";
  if (a.kind != MouseAction::Kind::kMove) out << int{a.button} << ", ";
  return out << a.column << ", " << a.row << ")";
}

namespace {

using namespace console;

// A key as the BIOS gives it, compared and printed as Key(1Bh, 01h).
struct Key {
  uint8_t character, scan;
  bool operator==(const Key&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Key& key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return out << "Key(" << kHex[key.character >> 4] << kHex[key.character & 15] << "h, "
             << kHex[key.scan >> 4] << kHex[key.scan & 15] << "h)";
}
Key K(uint8_t character, uint8_t scan) { return Key{character, scan}; }
Key Ext(uint8_t scan) { return Key{0, scan}; }

ConsoleKey Down(uint16_t vk, uint16_t scan, char16_t character, uint32_t control = 0) {
  return ConsoleKey{true, 1, vk, scan, character, control};
}

struct KeyCase {
  const char* name;
  ConsoleKey record;
  std::optional<Key> expected;
};

const KeyCase kKeyCases[] = {
    // Recorded under wine in tmux.
    {"wine esc has no character", Down(0x1B, 0x01, 0), K(0x1B, 0x01)},
    {"wine up", Down(0x26, 0x48, 0), Ext(0x48)},
    {"wine down", Down(0x28, 0x50, 0), Ext(0x50)},
    {"wine left", Down(0x25, 0x4B, 0), Ext(0x4B)},
    {"wine right", Down(0x27, 0x4D, 0), Ext(0x4D)},
    {"wine page up", Down(0x21, 0x49, 0), Ext(0x49)},
    {"wine page down", Down(0x22, 0x51, 0), Ext(0x51)},
    {"wine insert", Down(0x2D, 0x52, 0), Ext(0x52)},
    {"wine delete", Down(0x2E, 0x53, 0), Ext(0x53)},
    {"wine home (ESC [ H)", Down(0x24, 0x47, 0), Ext(0x47)},
    {"wine end (ESC O F)", Down(0x23, 0x4F, 0), Ext(0x4F)},
    {"wine F1", Down(0x70, 0x3B, 0), Ext(0x3B)},
    {"wine F5", Down(0x74, 0x3F, 0), Ext(0x3F)},
    {"wine F10", Down(0x79, 0x44, 0), Ext(0x44)},
    {"wine F11", Down(0x7A, 0x57, 0), Ext(0x85)},
    {"wine F12", Down(0x7B, 0x58, 0), Ext(0x86)},
    {"wine tab", Down(0x09, 0x0F, 0x09), K(0x09, 0x0F)},
    {"wine shift-tab", Down(0x09, 0x0F, 0x09, kShift), Ext(0x0F)},
    {"wine enter", Down(0x0D, 0x1C, 0x0D), K(0x0D, 0x1C)},
    {"wine backspace", Down(0x08, 0x0E, 0x08), K(0x08, 0x0E)},
    {"wine letter", Down(0x41, 0x1E, u'a'), K('a', 0x1E)},
    {"wine capital", Down(0x41, 0x1E, u'A', kShift), K('A', 0x1E)},
    {"wine space", Down(0x20, 0x39, u' '), K(' ', 0x39)},
    {"wine digit", Down(0x37, 0x08, u'7'), K('7', 0x08)},
    {"wine slash", Down(0xBF, 0x35, u'/'), K('/', 0x35)},
    {"wine ctrl-a", Down(0x41, 0x1E, 0x01, kLeftCtrl), K(0x01, 0x1E)},
    {"wine alt-a", Down(0x41, 0x1E, u'a', kLeftAlt), Ext(0x1E)},
    {"wine alt-x", Down(0x58, 0x2D, u'x', kLeftAlt), Ext(0x2D)},
    {"wine ctrl-left", Down(0x25, 0x4B, 0, kLeftCtrl), Ext(0x73)},
    {"wine shift-F1", Down(0x70, 0x3B, 0, kShift), Ext(0x54)},
    {"wine ctrl-home", Down(0x24, 0x47, 0, kLeftCtrl), Ext(0x77)},
    {"wine alt-F4", Down(0x73, 0x3E, 0, kLeftAlt), Ext(0x6B)},
    {"wine ctrl-2", Down(0x32, 0x03, 0, kLeftCtrl | kShift), K(0x00, 0x03)},
    {"wine alt-e-acute has no key", Down(0, 0, u'é', kLeftAlt), std::nullopt},
    {"wine home (ESC [ 1 ~) is no key", Down(0, 0, 0), std::nullopt},
    {"wine shift alone", Down(0x10, 0x2A, 0, kShift), std::nullopt},
    {"wine ctrl alone", Down(0x11, 0x1D, 0, kLeftCtrl), std::nullopt},
    // As Windows gives them.
    {"esc with its character", Down(0x1B, 0x01, 0x1B), K(0x1B, 0x01)},
    {"grey home", Down(0x24, 0x47, 0, kEnhancedKey), Ext(0x47)},
    {"home by scan code only", Down(0, 0x47, 0), Ext(0x47)},
    {"end by scan code only", Down(0, 0x4F, 0), Ext(0x4F)},
    {"F3 by scan code only", Down(0, 0x3D, 0), Ext(0x3D)},
    {"esc by scan code only", Down(0, 0x01, 0x1B), K(0x1B, 0x01)},
    {"ctrl-c is a key", Down(0x43, 0x2E, 0x03, kLeftCtrl), K(0x03, 0x2E)},
    {"ctrl-[ is not esc", Down(0xDB, 0x1A, 0x1B, kRightCtrl), K(0x1B, 0x1A)},
    {"pad 7 with num lock", Down(0x67, 0x47, u'7'), K('7', 0x47)},
    {"pad enter", Down(0x0D, 0x1C, 0x0D, kEnhancedKey), K(0x0D, 0x1C)},
    {"e acute", Down(0xDE, 0x28, u'é'), K(0x82, 0x28)},
    {"sharp s", Down(0, 0, u'ß'), K(0xE1, 0)},
    {"altgr at sign", Down(0x51, 0x10, u'@', kRightAlt | kLeftCtrl), K('@', 0x10)},
    {"no code page 437 glyph", Down(0, 0, u'€'), std::nullopt},
    {"release", ConsoleKey{false, 1, 0x41, 0x1E, u'a', 0}, std::nullopt},
};

TEST(ConsoleKeys, RecordsBecomeBiosKeys) {
  for (const KeyCase& c : kKeyCases) {
    KeyStroke stroke;
    const bool found = KeyToBios(c.record, CodePage437(), stroke);
    ASSERT_EQ(found, c.expected.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(K(stroke.character, stroke.scan), *c.expected) << c.name;
    }
  }
}

// A book in another code page: typed letters are its bytes, with the key's
// own make code; a letter the page lacks is no key.
TEST(ConsoleKeys, TypedLettersAreTheBooksCodePageBytes) {
  const struct {
    const char* name;
    unsigned page;
    ConsoleKey record;
    std::optional<Key> expected;
  } cases[] = {
      {"Cyrillic zhe on the Russian layout", 866, Down(0xBA, 0x27, u'ж'), K(0xA6, 0x27)},
      {"capital zhe", 866, Down(0xBA, 0x27, u'Ж', kShift), K(0x86, 0x27)},
      {"e acute, not on the Cyrillic page", 866, Down(0xDE, 0x28, u'é'), std::nullopt},
      {"Greek omega", 737, Down(0x56, 0x2F, u'ω'), K(0xE0, 0x2F)},
      {"Polish l with stroke, by AltGr", 852, Down(0x4C, 0x26, u'ł', kRightAlt | kLeftCtrl),
       K(0x88, 0x26)},
      {"a Latin letter on any page", 866, Down(0x41, 0x1E, u'a'), K('a', 0x1E)},
  };
  for (const auto& c : cases) {
    KeyStroke stroke;
    const bool found = KeyToBios(c.record, *FindCodePage(c.page), stroke);
    ASSERT_EQ(found, c.expected.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(K(stroke.character, stroke.scan), *c.expected) << c.name;
    }
  }
}

MouseAction Move(uint16_t column, uint16_t row) {
  return MouseAction{MouseAction::Kind::kMove, 0, column, row};
}
MouseAction Press(uint8_t button, uint16_t column, uint16_t row) {
  return MouseAction{MouseAction::Kind::kPress, button, column, row};
}
MouseAction Release(uint8_t button, uint16_t column, uint16_t row) {
  return MouseAction{MouseAction::Kind::kRelease, button, column, row};
}
MouseAction Wheel(int16_t notches, uint16_t column, uint16_t row) {
  return MouseAction{MouseAction::Kind::kWheel, 0, column, row, notches};
}
constexpr uint8_t kLeft = 0, kRight = 1, kMiddle = 2;

ConsoleMouse At(int16_t column, int16_t row, uint32_t buttons, uint32_t flags = 0) {
  return ConsoleMouse{column, row, buttons, 0, flags};
}

struct MouseCase {
  const char* name;
  std::vector<ConsoleMouse> records;
  std::vector<MouseAction> expected;
};

TEST(ConsoleMouse, ButtonChangesBecomePressesAndReleases) {
  const MouseCase cases[] = {
      {"move", {At(4, 2, 0, kMouseMoved)}, {Move(5, 3)}},
      {"click left",
       {At(9, 0, kLeftButton), At(9, 0, 0)},
       {Move(10, 1), Press(kLeft, 10, 1), Move(10, 1), Release(kLeft, 10, 1)}},
      {"drag then release",
       {At(1, 1, kLeftButton), At(3, 1, kLeftButton, kMouseMoved), At(3, 1, 0)},
       {Move(2, 2), Press(kLeft, 2, 2), Move(4, 2), Move(4, 2), Release(kLeft, 4, 2)}},
      {"right and middle together",
       {At(0, 0, kRightButton | kMiddleButton)},
       {Move(1, 1), Press(kRight, 1, 1), Press(kMiddle, 1, 1)}},
      {"double click is a second press",
       {At(5, 5, kLeftButton), At(5, 5, 0), At(5, 5, kLeftButton, kDoubleClick)},
       {Move(6, 6), Press(kLeft, 6, 6), Move(6, 6), Release(kLeft, 6, 6), Move(6, 6),
        Press(kLeft, 6, 6)}},
      {"wheel up a notch", {At(2, 2, 0x00780000, kWheeled)}, {Wheel(-1, 3, 3)}},
      {"wheel down two", {At(2, 2, 0xFF100000, kWheeled)}, {Wheel(2, 3, 3)}},
      {"fine turns add up to a notch",
       {At(2, 2, 0xFFC40000, kWheeled), At(2, 2, 0xFFC40000, kWheeled)},
       {Wheel(1, 3, 3)}},
      {"the wheel sideways is dropped", {At(2, 2, 0x00780000, kHorizontalWheeled)}, {}},
  };
  for (const MouseCase& c : cases) {
    MouseTranslator translator;
    std::vector<MouseAction> actions;
    for (const ConsoleMouse& record : c.records) {
      MouseAction out[MouseTranslator::kMaxEvents];
      const int count = translator.Translate(record, out);
      actions.insert(actions.end(), out, out + count);
    }
    EXPECT_EQ(actions, c.expected) << c.name;
  }
}

TEST(ConsoleMouse, ButtonsHeldWhenTheFocusGoesAreReleasedWhereThePointerWas) {
  MouseTranslator translator;
  MouseAction out[MouseTranslator::kMaxEvents];
  translator.Translate(At(1, 1, kLeftButton | kRightButton), out);
  translator.Translate(At(6, 3, kLeftButton | kRightButton, kMouseMoved), out);
  ASSERT_EQ(translator.LoseFocus(out), 2);
  EXPECT_EQ(out[0], Release(kLeft, 7, 4));
  EXPECT_EQ(out[1], Release(kRight, 7, 4));
  EXPECT_EQ(translator.LoseFocus(out), 0);
  // Back in the window with the button down: a press again.
  ASSERT_EQ(translator.Translate(At(1, 1, kLeftButton), out), 2);
  EXPECT_EQ(out[1], Press(kLeft, 2, 2));
}

}  // namespace
}  // namespace leafwell

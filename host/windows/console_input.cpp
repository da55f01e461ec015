#include "host/windows/console_input.h"

#include "keyboard/bios_keys.h"

namespace leafwell {
namespace {

using namespace console;

struct VirtualKeyName {
  uint16_t virtual_key;
  NamedKey key;
};
constexpr VirtualKeyName kNamedByVirtualKey[] = {
    {kVkUp, NamedKey::kUp},         {kVkDown, NamedKey::kDown},      {kVkLeft, NamedKey::kLeft},
    {kVkRight, NamedKey::kRight},   {kVkHome, NamedKey::kHome},      {kVkEnd, NamedKey::kEnd},
    {kVkPrior, NamedKey::kPageUp},  {kVkNext, NamedKey::kPageDown},  {kVkInsert, NamedKey::kInsert},
    {kVkDelete, NamedKey::kDelete}, {kVkTab, NamedKey::kTab},        {kVkReturn, NamedKey::kEnter},
    {kVkEscape, NamedKey::kEscape}, {kVkBack, NamedKey::kBackspace},
};

// The PC make codes of the same keys (the cursor keys share theirs with
// the numeric pad's).
struct ScanName {
  uint8_t scan;
  NamedKey key;
};
constexpr ScanName kNamedByScan[] = {
    {0x48, NamedKey::kUp},     {0x50, NamedKey::kDown},      {0x4B, NamedKey::kLeft},
    {0x4D, NamedKey::kRight},  {0x47, NamedKey::kHome},      {0x4F, NamedKey::kEnd},
    {0x49, NamedKey::kPageUp}, {0x51, NamedKey::kPageDown},  {0x52, NamedKey::kInsert},
    {0x53, NamedKey::kDelete}, {0x0F, NamedKey::kTab},       {0x1C, NamedKey::kEnter},
    {0x01, NamedKey::kEscape}, {0x0E, NamedKey::kBackspace}, {0x57, NamedKey::kF11},
    {0x58, NamedKey::kF12},
};
constexpr uint8_t kScanF1 = 0x3B, kScanF10 = 0x44;

// The button state bits in the PC driver's numbering: left, right, middle.
constexpr uint32_t kButtonBits[] = {kLeftButton, kRightButton, kMiddleButton};

// Which named key the record is, if any.
bool NamedOf(const ConsoleKey& key, NamedKey& found) {
  if (key.virtual_key != 0) {
    if (key.virtual_key >= kVkF1 && key.virtual_key <= kVkF12) {
      found = static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + key.virtual_key - kVkF1);
      return true;
    }
    for (const VirtualKeyName& named : kNamedByVirtualKey) {
      if (named.virtual_key == key.virtual_key) return found = named.key, true;
    }
    return false;
  }
  // No virtual key: the scan code says which key it was, unless it typed
  // a character (the numeric pad's digits share the cursor keys' codes).
  if (key.character != 0 && key.character != 0x1B) return false;
  if (key.scan >= kScanF1 && key.scan <= kScanF10) {
    found = static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + key.scan - kScanF1);
    return true;
  }
  for (const ScanName& named : kNamedByScan) {
    if (named.scan == key.scan) return found = named.key, true;
  }
  return false;
}

// The US key's ASCII character (unshifted) for the virtual keys of letters,
// digits and punctuation; 0 for the rest.
uint8_t AsciiOfVirtualKey(uint16_t virtual_key) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') return static_cast<uint8_t>(virtual_key + 0x20);
  if (virtual_key >= '0' && virtual_key <= '9') return static_cast<uint8_t>(virtual_key);
  if (virtual_key == kVkSpace) return ' ';
  // VK_OEM_1 (BAh) to VK_OEM_3 (C0h), VK_OEM_4 (DBh) to VK_OEM_7 (DEh).
  static constexpr char kOem1[] = ";=,-./`";
  static constexpr char kOem4[] = "[\\]'";
  if (virtual_key >= 0xBA && virtual_key <= 0xC0) return kOem1[virtual_key - 0xBA];
  if (virtual_key >= 0xDB && virtual_key <= 0xDE) return kOem4[virtual_key - 0xDB];
  return 0;
}

}  // namespace

bool KeyToBios(const ConsoleKey& key, const CodePage& page, KeyStroke& stroke) {
  if (!key.down) return false;
  Modifiers m;
  m.shift = (key.control & kShift) != 0;
  m.alt = (key.control & (kLeftAlt | kRightAlt)) != 0;
  m.ctrl = (key.control & (kLeftCtrl | kRightCtrl)) != 0;
  NamedKey named;
  if (NamedOf(key, named)) {
    stroke = Named(named, m);
    return true;
  }
  // AltGr arrives as Ctrl and Alt together; what it typed is the layout's.
  if (m.alt && m.ctrl && key.character >= 0x20) m.alt = m.ctrl = false;
  if (m.alt || m.ctrl) {
    uint8_t ascii = AsciiOfVirtualKey(key.virtual_key);
    if (ascii == 0 && key.character > 0x20 && key.character < 0x7F) {
      ascii = static_cast<uint8_t>(key.character);
    }
    if (ascii == 0) return false;
    const MaybeKey combination = CharacterKey(ascii, m);
    if (combination.present) stroke = combination.key;
    return combination.present;
  }
  if (key.character == 0) return false;
  uint8_t byte;
  if (key.character < 0x7F) {
    byte = static_cast<uint8_t>(key.character);
  } else {
    const int shown = CodePageFromUnicode(page, key.character);
    if (shown < 0) return false;
    byte = static_cast<uint8_t>(shown);
  }
  stroke = ByteKey(byte);
  // The key's own make code, as the BIOS gives it (numeric pad digits,
  // other layouts' keys); the US key's where the record has none.
  if (key.scan != 0 && key.scan < 0x80 && byte >= 0x20)
    stroke.scan = static_cast<uint8_t>(key.scan);
  return true;
}

int MouseTranslator::Translate(const ConsoleMouse& mouse, MouseAction (&out)[kMaxEvents]) {
  if (mouse.flags & kHorizontalWheeled) return 0;
  const auto column = static_cast<uint16_t>(mouse.column < 0 ? 1 : mouse.column + 1);
  const auto row = static_cast<uint16_t>(mouse.row < 0 ? 1 : mouse.row + 1);
  if (mouse.flags & kWheeled) {
    // The high word of the button state: positive when turned away from the
    // user, which is up the page.
    constexpr int32_t kNotch = 120;
    wheel_ += static_cast<int16_t>(mouse.buttons >> 16);
    const int32_t notches = wheel_ / kNotch;
    wheel_ -= notches * kNotch;
    if (notches == 0) return 0;
    out[0] = MouseAction{MouseAction::Kind::kWheel, 0, column, row, static_cast<int16_t>(-notches)};
    return 1;
  }
  int count = 0;
  out[count++] = MouseAction{MouseAction::Kind::kMove, 0, column, row};
  for (uint8_t button = 0; button < 3; ++button) {
    const uint32_t bit = kButtonBits[button];
    if ((mouse.buttons & bit) == (buttons_ & bit)) continue;
    const MouseAction::Kind kind =
        (mouse.buttons & bit) ? MouseAction::Kind::kPress : MouseAction::Kind::kRelease;
    out[count++] = MouseAction{kind, button, column, row};
  }
  buttons_ = mouse.buttons & (kLeftButton | kRightButton | kMiddleButton);
  column_ = column;
  row_ = row;
  return count;
}

int MouseTranslator::LoseFocus(MouseAction (&out)[kMaxEvents]) {
  int count = 0;
  for (uint8_t button = 0; button < 3; ++button) {
    if (buttons_ & kButtonBits[button]) {
      out[count++] = MouseAction{MouseAction::Kind::kRelease, button, column_, row_};
    }
  }
  buttons_ = 0;
  return count;
}

}  // namespace leafwell

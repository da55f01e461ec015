#include "host/web/browser_keys.h"

namespace leafwell {
namespace {

struct NamedBrowserKeyEntry {
  const char* name;  // KeyboardEvent.key
  NamedKey key;
};

constexpr NamedBrowserKeyEntry kNamedKeys[] = {
    {"ArrowUp", NamedKey::kUp},     {"ArrowDown", NamedKey::kDown},
    {"ArrowLeft", NamedKey::kLeft}, {"ArrowRight", NamedKey::kRight},
    {"Home", NamedKey::kHome},      {"End", NamedKey::kEnd},
    {"PageUp", NamedKey::kPageUp},  {"PageDown", NamedKey::kPageDown},
    {"Insert", NamedKey::kInsert},  {"Delete", NamedKey::kDelete},
    {"F1", NamedKey::kF1},          {"F2", NamedKey::kF2},
    {"F3", NamedKey::kF3},          {"F4", NamedKey::kF4},
    {"F5", NamedKey::kF5},          {"F6", NamedKey::kF6},
    {"F7", NamedKey::kF7},          {"F8", NamedKey::kF8},
    {"F9", NamedKey::kF9},          {"F10", NamedKey::kF10},
    {"F11", NamedKey::kF11},        {"F12", NamedKey::kF12},
    {"Tab", NamedKey::kTab},        {"Enter", NamedKey::kEnter},
    {"Escape", NamedKey::kEscape},  {"Backspace", NamedKey::kBackspace},
};

}  // namespace

std::string BrowserKeyNames() {
  std::string names;
  for (const NamedBrowserKeyEntry& entry : kNamedKeys) {
    if (!names.empty()) names += ' ';
    names += entry.name;
  }
  return names;
}

std::optional<KeyStroke> NamedBrowserKey(uint32_t number, Modifiers modifiers) {
  if (number >= sizeof kNamedKeys / sizeof kNamedKeys[0]) return std::nullopt;
  return Named(kNamedKeys[number].key, modifiers);
}

std::optional<KeyStroke> CharacterBrowserKey(char32_t character, Modifiers modifiers,
                                             const CodePage& code_page) {
  if (modifiers.ctrl && modifiers.alt) modifiers = Modifiers{};
  if (character < 0x80) {
    const MaybeKey key = CharacterKey(static_cast<uint8_t>(character), modifiers);
    if (!key.present) return std::nullopt;
    return key.key;
  }
  const int byte = CodePageFromUnicode(code_page, character);
  if (byte < 0 || modifiers.ctrl || modifiers.alt) return std::nullopt;
  return ByteKey(static_cast<uint8_t>(byte));
}

}  // namespace leafwell

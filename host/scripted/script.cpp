#include "host/scripted/script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "keyboard/bios_keys.h"

namespace leafwell {

namespace {

// The scripts' key names, with the codes the keyboard BIOS gives for them.
struct ScriptKey {
  std::string_view name;
  KeyStroke stroke;
};

const std::array<ScriptKey, 16>& ScriptKeys() {
  static const std::array<ScriptKey, 16> keys = {{
      {"Tab", Named(NamedKey::kTab, {})},
      {"Enter", Named(NamedKey::kEnter, {})},
      {"Esc", Named(NamedKey::kEscape, {})},
      {"Space", ByteKey(' ')},
      {"PgUp", Named(NamedKey::kPageUp, {})},
      {"PgDn", Named(NamedKey::kPageDown, {})},
      {"Up", Named(NamedKey::kUp, {})},
      {"Down", Named(NamedKey::kDown, {})},
      {"Left", Named(NamedKey::kLeft, {})},
      {"Right", Named(NamedKey::kRight, {})},
      {"ShiftTab", Named(NamedKey::kTab, {.shift = true})},
      {"Home", Named(NamedKey::kHome, {})},
      {"End", Named(NamedKey::kEnd, {})},
      {"Backspace", Named(NamedKey::kBackspace, {})},
      {"F1", Named(NamedKey::kF1, {})},
      {"F3", Named(NamedKey::kF3, {})},
  }};
  return keys;
}

// A typed character goes with the scan code of its key when the key types it
// without Shift (letters in either case); a shifted symbol, a control byte
// or a character of the upper half goes with scan code 0.
uint8_t TypedScan(uint8_t character) {
  if (character < 0x20 || character > 0x7E) return 0;
  const uint8_t lower = static_cast<uint8_t>(std::tolower(character));
  if (TakesShift(lower)) return 0;
  return ByteKey(lower).scan;
}

MouseButton ButtonNamed(std::string_view name, std::string_view token) {
  if (name == "left") return MouseButton::kLeft;
  if (name == "right") return MouseButton::kRight;
  if (name == "middle") return MouseButton::kMiddle;
  throw std::invalid_argument("script: unknown mouse button in \"" + std::string(token) + "\"");
}

int Number(std::string_view text, int base, std::string_view token) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw std::invalid_argument("script: bad number in \"" + std::string(token) + "\"");
  }
  return value;
}

// "ROW,COLUMN", or nothing when the text holds no comma.
bool ReadCell(std::string_view text, std::string_view token, int& row, int& column) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  row = Number(text.substr(0, comma), 10, token);
  column = Number(text.substr(comma + 1), 10, token);
  return true;
}

const char* ButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return "left";
    case MouseButton::kRight:
      return "right";
    case MouseButton::kMiddle:
      return "middle";
  }
  return "?";
}

}  // namespace

std::string ScriptEvent::Describe() const {
  switch (kind) {
    case Kind::kKey:
      for (const ScriptKey& key : ScriptKeys()) {
        if (key.stroke.character == character && key.stroke.scan == scan) {
          return std::string(key.name);
        }
      }
      if (character >= 0x21 && character < 0x7F)
        return std::string(1, static_cast<char>(character));
      {
        char text[16];
        std::snprintf(text, sizeof text, "key:%02X:%02X", character, scan);
        return text;
      }
    case Kind::kMove:
      return "move:" + std::to_string(row) + "," + std::to_string(column);
    case Kind::kPress:
      return std::string("press:") + ButtonName(button);
    case Kind::kRelease:
      return std::string("release:") + ButtonName(button);
    case Kind::kClick:
      return std::string("click:") + ButtonName(button);
    case Kind::kWheel:
      return notches > 0 ? "wheel:down" : "wheel:up";
  }
  return "?";
}

Script Script::Parse(std::string_view text) {
  Script script;
  size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view token = text.substr(at, end - at);
    at = end;

    if (token.size() == 1) {
      script.Type(token);
      continue;
    }
    const size_t colon = token.find(':');
    if (colon == std::string_view::npos) {
      script.Key(token);
      continue;
    }
    const std::string_view verb = token.substr(0, colon);
    const std::string_view rest = token.substr(colon + 1);
    int row = 0, column = 0;
    if (verb == "key") {
      const size_t second = rest.find(':');
      if (second == std::string_view::npos) {
        throw std::invalid_argument("script: expected key:CC:SS, got \"" + std::string(token) +
                                    "\"");
      }
      script.Key(static_cast<uint8_t>(Number(rest.substr(0, second), 16, token)),
                 static_cast<uint8_t>(Number(rest.substr(second + 1), 16, token)));
    } else if (verb == "move") {
      if (!ReadCell(rest, token, row, column)) {
        throw std::invalid_argument("script: expected move:ROW,COLUMN, got \"" +
                                    std::string(token) + "\"");
      }
      script.Move(row, column);
    } else if (verb == "press") {
      script.Press(ButtonNamed(rest, token));
    } else if (verb == "release") {
      script.Release(ButtonNamed(rest, token));
    } else if (verb == "click") {
      if (ReadCell(rest, token, row, column)) {
        script.ClickAt(row, column);
      } else {
        script.Click(ButtonNamed(rest, token));
      }
    } else if (verb == "wheel" && (rest == "down" || rest == "up")) {
      script.Wheel(rest == "down" ? 1 : -1);
    } else {
      throw std::invalid_argument("script: unknown event \"" + std::string(token) + "\"");
    }
  }
  return script;
}

Script& Script::Key(std::string_view name) {
  for (const ScriptKey& key : ScriptKeys()) {
    if (key.name == name) return Key(key.stroke.character, key.stroke.scan);
  }
  throw std::invalid_argument("script: unknown key \"" + std::string(name) + "\"");
}

Script& Script::Key(uint8_t character, uint8_t scan) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::kKey;
  event.character = character;
  event.scan = scan;
  events_.push_back(event);
  return *this;
}

namespace {

ScriptEvent ButtonEvent(ScriptEvent::Kind kind, MouseButton button) {
  ScriptEvent event;
  event.kind = kind;
  event.button = button;
  return event;
}

}  // namespace

Script& Script::Type(std::string_view characters) {
  for (const char c : characters) {
    const uint8_t character = static_cast<uint8_t>(c);
    Key(character, TypedScan(character));
  }
  return *this;
}

Script& Script::Wheel(int notches) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::kWheel;
  event.notches = notches;
  events_.push_back(event);
  return *this;
}

Script& Script::Move(int row, int column) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::kMove;
  event.row = row;
  event.column = column;
  events_.push_back(event);
  return *this;
}

Script& Script::Press(MouseButton button) {
  events_.push_back(ButtonEvent(ScriptEvent::Kind::kPress, button));
  return *this;
}

Script& Script::Release(MouseButton button) {
  events_.push_back(ButtonEvent(ScriptEvent::Kind::kRelease, button));
  return *this;
}

Script& Script::Click(MouseButton button) {
  events_.push_back(ButtonEvent(ScriptEvent::Kind::kClick, button));
  return *this;
}

Script& Script::ClickAt(int row, int column) { return Move(row, column).Click(); }

}  // namespace leafwell

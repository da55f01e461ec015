#include "host/scripted/script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace leafwell {

namespace {

struct NamedKey {
  std::string_view name;
  uint8_t character;
  uint8_t scan;
};

constexpr std::array<NamedKey, 13> kNamedKeys = {{
    {"Tab", 0x09, 0x0F},
    {"Enter", 0x0D, 0x1C},
    {"Esc", 0x1B, 0x01},
    {"Space", 0x20, 0x39},
    {"PgUp", 0x00, 0x49},
    {"PgDn", 0x00, 0x51},
    {"Up", 0x00, 0x48},
    {"Down", 0x00, 0x50},
    {"Left", 0x00, 0x4B},
    {"Right", 0x00, 0x4D},
    {"ShiftTab", 0x00, 0x0F},
    {"Home", 0x00, 0x47},
    {"End", 0x00, 0x4F},
}};

// Scan codes of the main keyboard block, by unshifted character.
uint8_t ScanCodeOf(uint8_t character) {
  constexpr std::string_view kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                        "\\zxcvbnm,./"};
  constexpr uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};
  const char lower = static_cast<char>(std::tolower(character));
  for (size_t r = 0; r < std::size(kRows); ++r) {
    const size_t at = kRows[r].find(lower);
    if (at != std::string_view::npos) return static_cast<uint8_t>(kRowStart[r] + at);
  }
  if (character == ' ') return 0x39;
  return 0;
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
      for (const NamedKey& key : kNamedKeys) {
        if (key.character == character && key.scan == scan) return std::string(key.name);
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
    } else {
      throw std::invalid_argument("script: unknown event \"" + std::string(token) + "\"");
    }
  }
  return script;
}

Script& Script::Key(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return Key(key.character, key.scan);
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
    Key(character, ScanCodeOf(character));
  }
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

// A script of keyboard and mouse events for a run of the viewer on the
// simulated PC, built in code or read from a line of text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace leafwell {

enum class MouseButton : uint8_t { kLeft = 0, kRight = 1, kMiddle = 2 };

struct ScriptEvent {
  enum class Kind : uint8_t {
    kKey,      // character and scan code as the keyboard BIOS gives them
    kMove,     // the pointer to a text cell
    kPress,    // a button goes down and stays down
    kRelease,  // a button goes up
    kClick,    // a button goes down and up again before the next poll
    kWheel,    // the wheel turns by notches (positive down)
  };
  Kind kind = Kind::kKey;
  uint8_t character = 0;
  uint8_t scan = 0;
  int row = 0;  // 1-based text cell, for kMove
  int column = 0;
  MouseButton button = MouseButton::kLeft;
  int notches = 0;  // for kWheel

  std::string Describe() const;
  bool operator==(const ScriptEvent&) const = default;
};

class Script {
 public:
  Script() = default;
  // Reads whitespace-separated events:
  //   Tab Enter Esc Space PgUp PgDn Up Down Left Right ShiftTab Home End
  //   Backspace F1 F3
  //   a single character (B, b, 7, :) typed as it is
  //   key:CC:SS        a raw key, character and scan code in hex
  //   move:ROW,COLUMN  the pointer to a text cell
  //   press:BUTTON release:BUTTON click:BUTTON  (left, right or middle)
  //   click:ROW,COLUMN a move and a left click
  //   wheel:down wheel:up  one notch of the wheel
  // Throws std::invalid_argument naming the first token it cannot read.
  static Script Parse(std::string_view text);

  // A named key (the names above) or throws std::invalid_argument.
  Script& Key(std::string_view name);
  Script& Key(uint8_t character, uint8_t scan);
  // Each character typed as a key with its usual scan code.
  Script& Type(std::string_view characters);
  Script& Move(int row, int column);
  Script& Press(MouseButton button = MouseButton::kLeft);
  Script& Release(MouseButton button = MouseButton::kLeft);
  Script& Click(MouseButton button = MouseButton::kLeft);
  Script& ClickAt(int row, int column);
  Script& Wheel(int notches);

  const std::vector<ScriptEvent>& events() const { return events_; }
  size_t size() const { return events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
};

}  // namespace leafwell

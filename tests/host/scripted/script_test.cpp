// Scripts read from text: named keys, typed characters, raw keys and mouse
// events, and the refusal of what cannot be read.
#include "host/scripted/script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace leafwell {
namespace {

using Kind = ScriptEvent::Kind;

ScriptEvent KeyEvent(uint8_t character, uint8_t scan) {
  ScriptEvent event;
  event.kind = Kind::kKey;
  event.character = character;
  event.scan = scan;
  return event;
}

ScriptEvent MouseEvent(Kind kind, MouseButton button, int row = 0, int column = 0) {
  ScriptEvent event;
  event.kind = kind;
  event.button = button;
  event.row = row;
  event.column = column;
  return event;
}

TEST(ScriptTest, ReadsKeysAndMouseEvents) {
  const Script script = Script::Parse(
      "Tab Enter  Esc\tSpace PgUp PgDn Up Down Left Right ShiftTab b Z : key:00:3B "
      "move:5,10 press:left release:right click:middle click:7,12");
  const std::vector<ScriptEvent> expected = {
      KeyEvent(9, 0x0F),
      KeyEvent(13, 0x1C),
      KeyEvent(27, 0x01),
      KeyEvent(' ', 0x39),
      KeyEvent(0, 0x49),
      KeyEvent(0, 0x51),
      KeyEvent(0, 0x48),
      KeyEvent(0, 0x50),
      KeyEvent(0, 0x4B),
      KeyEvent(0, 0x4D),
      KeyEvent(0, 0x0F),
      KeyEvent('b', 0x30),
      KeyEvent('Z', 0x2C),
      KeyEvent(':', 0),
      KeyEvent(0, 0x3B),
      MouseEvent(Kind::kMove, MouseButton::kLeft, 5, 10),
      MouseEvent(Kind::kPress, MouseButton::kLeft),
      MouseEvent(Kind::kRelease, MouseButton::kRight),
      MouseEvent(Kind::kClick, MouseButton::kMiddle),
      MouseEvent(Kind::kMove, MouseButton::kLeft, 7, 12),
      MouseEvent(Kind::kClick, MouseButton::kLeft),
  };
  EXPECT_EQ(script.events(), expected);
}

TEST(ScriptTest, DescribesEventsAsTheyAreWritten) {
  const char* text =
      "Tab PgDn b key:00:3C F1 Backspace move:5,10 press:left release:right click:middle "
      "wheel:down wheel:up";
  std::string described;
  const Script script = Script::Parse(text);
  for (const ScriptEvent& event : script.events()) {
    if (!described.empty()) described += ' ';
    described += event.Describe();
  }
  EXPECT_EQ(described, text);
}

TEST(ScriptTest, RefusesWhatItCannotRead) {
  for (const char* text : {"Tabb", "key:00", "key:0G:00", "move:5", "move:a,b", "press:thumb",
                           "click:", "wait:5", "wheel:left"}) {
    EXPECT_THROW(Script::Parse(text), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace leafwell

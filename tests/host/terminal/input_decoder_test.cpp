#include "host/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input_event_printer.h"

namespace leafwell {
namespace {

using Events = InputEvents;

InputEvent K(uint8_t character, uint8_t scan) { return InputEvent::Key(character, scan); }
InputEvent Ext(uint8_t scan) { return InputEvent::Key(0, scan); }

struct Case {
  const char* name;
  std::string bytes;
  Events expected;
};

std::string Legacy(int button, int column, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + column) +
         static_cast<char>(32 + row);
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Typed characters with their keys' scan codes.
      {"letter", "a", {K('a', 0x1E)}},
      {"capital", "Q", {K('Q', 0x10)}},
      {"digit", "7", {K('7', 0x08)}},
      {"space", " ", {K(' ', 0x39)}},
      {"shifted punctuation", "?", {K('?', 0x35)}},
      {"several", "ab\x1b[Ac", {K('a', 0x1E), K('b', 0x30), Ext(0x48), K('c', 0x2E)}},
      // Control keys.
      {"enter", "\r", {K(0x0D, 0x1C)}},
      {"tab", "\t", {K(0x09, 0x0F)}},
      {"backspace del", "\x7f", {K(0x08, 0x0E)}},
      {"backspace ^H", "\x08", {K(0x08, 0x0E)}},
      {"ctrl-c is a key", "\x03", {K(0x03, 0x2E)}},
      {"ctrl-a", "\x01", {K(0x01, 0x1E)}},
      {"ctrl-enter", "\n", {K(0x0A, 0x1C)}},
      {"ctrl-2", std::string(1, '\0'), {K(0x00, 0x03)}},
      // Cursor and editing keys in the xterm, VT220 and rxvt forms.
      {"up", "\x1b[A", {Ext(0x48)}},
      {"down", "\x1b[B", {Ext(0x50)}},
      {"right", "\x1b[C", {Ext(0x4D)}},
      {"left", "\x1b[D", {Ext(0x4B)}},
      {"up application mode", "\x1bOA", {Ext(0x48)}},
      {"home", "\x1b[H", {Ext(0x47)}},
      {"end", "\x1bOF", {Ext(0x4F)}},
      {"home vt220", "\x1b[1~", {Ext(0x47)}},
      {"end vt220", "\x1b[4~", {Ext(0x4F)}},
      {"home rxvt", "\x1b[7~", {Ext(0x47)}},
      {"end rxvt", "\x1b[8~", {Ext(0x4F)}},
      {"insert", "\x1b[2~", {Ext(0x52)}},
      {"delete", "\x1b[3~", {Ext(0x53)}},
      {"page up", "\x1b[5~", {Ext(0x49)}},
      {"page down", "\x1b[6~", {Ext(0x51)}},
      {"shift-tab", "\x1b[Z", {Ext(0x0F)}},
      // Function keys.
      {"f1 xterm", "\x1bOP", {Ext(0x3B)}},
      {"f1 vt220", "\x1b[11~", {Ext(0x3B)}},
      {"f1 linux", "\x1b[[A", {Ext(0x3B)}},
      {"f5 linux", "\x1b[[E", {Ext(0x3F)}},
      {"f5", "\x1b[15~", {Ext(0x3F)}},
      {"f6", "\x1b[17~", {Ext(0x40)}},
      {"f10", "\x1b[21~", {Ext(0x44)}},
      {"f11", "\x1b[23~", {Ext(0x85)}},
      {"f12", "\x1b[24~", {Ext(0x86)}},
      {"shift-f1 xterm", "\x1b[1;2P", {Ext(0x54)}},
      {"shift-f3 rxvt", "\x1b[25~", {Ext(0x56)}},
      {"alt-f4", "\x1b[1;3S", {Ext(0x6B)}},
      {"ctrl-f12", "\x1b[24;5~", {Ext(0x8A)}},
      // Modifiers as the BIOS gives them.
      {"ctrl-right", "\x1b[1;5C", {Ext(0x74)}},
      {"ctrl-page-up", "\x1b[5;5~", {Ext(0x84)}},
      {"ctrl-page-up rxvt", "\x1b[5^", {Ext(0x84)}},
      {"ctrl-up rxvt", "\x1bOa", {Ext(0x8D)}},
      {"shift-up rxvt", "\x1b[a", {Ext(0x48)}},
      {"alt-up xterm", "\x1b[1;3A", {Ext(0x98)}},
      {"alt-up rxvt", "\x1b\x1b[A", {Ext(0x98)}},
      {"alt-x", "\x1bx", {Ext(0x2D)}},
      {"alt-shift-x", "\x1bX", {Ext(0x2D)}},
      {"alt-1",
       "\x1b"
       "1",
       {Ext(0x78)}},
      {"alt-0",
       "\x1b"
       "0",
       {Ext(0x81)}},
      {"alt-backspace", "\x1b\x7f", {Ext(0x0E)}},
      {"alt-enter", "\x1b\r", {Ext(0x1C)}},
      {"csi u ctrl-a", "\x1b[97;5u", {K(0x01, 0x1E)}},
      {"csi u alt-enter", "\x1b[13;3u", {Ext(0x1C)}},
      {"modifyOtherKeys alt-b", "\x1b[27;3;98~", {Ext(0x30)}},
      // The keypad in application mode.
      {"keypad enter", "\x1bOM", {K(0x0D, 0x1C)}},
      {"keypad 0", "\x1bOp", {K('0', 0x52)}},
      {"keypad minus", "\x1bOm", {K('-', 0x4A)}},
      // Typed characters beyond ASCII, as UTF-8.
      {"e acute", "\xc3\xa9", {K(0x82, 0)}},
      {"light shade", "\xe2\x96\x91", {K(0xB0, 0)}},
      {"no such character", "\xe2\x82\xac", {}},
      // Look-alikes of code page 437's own glyphs: beta, micro, ohm, n-ary sum.
      {"beta as sharp s", "\xce\xb2", {K(0xE1, 0)}},
      {"micro as mu", "\xce\xbc", {K(0xE6, 0)}},
      {"ohm as omega", "\xe2\x84\xa6", {K(0xEA, 0)}},
      {"n-ary sum as sigma", "\xe2\x88\x91", {K(0xE4, 0)}},
      // Broken UTF-8 is dropped; decoding resumes at the byte that broke it.
      {"stray continuation byte", "\x80z", {K('z', 0x2C)}},
      {"bad continuation byte", "\xc3(", {K('(', 0x0A)}},
      {"overlong slash", "\xc0\xafz", {K('z', 0x2C)}},
      {"overlong three bytes", "\xe0\x80\xafz", {K('z', 0x2C)}},
      {"surrogate", "\xed\xa0\x80z", {K('z', 0x2C)}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80z", {K('z', 0x2C)}},
      // Replies and sequences that are no keys are dropped whole.
      {"focus in", "\x1b[I", {}},
      // The terminal's answers to the start-up queries: no keys.
      {"device attributes", "\x1b[?1;2ca", {InputEvent::DeviceAttributes(), K('a', 0x1E)}},
      {"keyboard flags", "\x1b[?0u", {InputEvent::KeyboardFlags()}},
      {"mode report", "\x1b[?2026;2$y", {InputEvent::ModeReport(2026, 2)}},
      {"mode unknown", "\x1b[?2026;0$y", {InputEvent::ModeReport(2026, 0)}},
      {"other reports dropped", "\x1b[?6n\x1b[?1;2$x", {}},
      // Keys in the progressive keyboard protocol's disambiguated form.
      {"protocol esc", "\x1b[27u", {K(0x1B, 0x01)}},
      {"protocol alt-esc", "\x1b[27;3u", {Ext(0x01)}},
      {"protocol enter", "\x1b[13u", {K(0x0D, 0x1C)}},
      {"protocol tab", "\x1b[9u", {K(0x09, 0x0F)}},
      {"protocol shift-tab", "\x1b[9;2u", {Ext(0x0F)}},
      {"protocol backspace", "\x1b[127u", {K(0x08, 0x0E)}},
      {"protocol ctrl-a", "\x1b[97;5u", {K(0x01, 0x1E)}},
      {"protocol alt-x", "\x1b[120;3u", {Ext(0x2D)}},
      {"protocol shift-a", "\x1b[97;2u", {K('A', 0x1E)}},
      {"protocol caps lock on", "\x1b[97;65u", {K('a', 0x1E)}},
      {"protocol up", "\x1b[A", {Ext(0x48)}},
      {"protocol ctrl-down", "\x1b[1;5B", {Ext(0x91)}},
      {"protocol page up", "\x1b[5~", {Ext(0x49)}},
      {"protocol page down", "\x1b[6~", {Ext(0x51)}},
      // Mouse, SGR form: press, release, drag, any-event motion, wheel.
      {"sgr left press", "\x1b[<0;10;5M", {InputEvent::Press(InputEvent::kLeft, 10, 5)}},
      {"sgr left release", "\x1b[<0;10;5m", {InputEvent::Release(InputEvent::kLeft, 10, 5)}},
      {"sgr right press", "\x1b[<2;1;1M", {InputEvent::Press(InputEvent::kRight, 1, 1)}},
      {"sgr middle press", "\x1b[<1;3;4M", {InputEvent::Press(InputEvent::kMiddle, 3, 4)}},
      {"sgr drag", "\x1b[<32;11;5M", {InputEvent::Move(11, 5)}},
      {"sgr motion", "\x1b[<35;120;40M", {InputEvent::Move(120, 40)}},
      {"sgr shift-click", "\x1b[<4;2;2M", {InputEvent::Press(InputEvent::kLeft, 2, 2)}},
      {"sgr wheel up", "\x1b[<64;10;5M", {InputEvent::Wheel(InputEvent::kWheelUp, 10, 5)}},
      {"sgr wheel down", "\x1b[<65;10;5M", {InputEvent::Wheel(InputEvent::kWheelDown, 10, 5)}},
      {"sgr wheel with shift",
       "\x1b[<69;10;5M",
       {InputEvent::Wheel(InputEvent::kWheelDown, 10, 5)}},
      {"sgr wheel sideways", "\x1b[<66;10;5M\x1b[<67;10;5M", {}},
      {"sgr buttons beyond the wheel", "\x1b[<128;10;5M", {}},
      {"sgr click",
       "\x1b[<0;7;3M\x1b[<0;7;3m",
       {InputEvent::Press(InputEvent::kLeft, 7, 3), InputEvent::Release(InputEvent::kLeft, 7, 3)}},
      // Mouse, legacy form (screen, older tmux).
      {"legacy left press", Legacy(0, 10, 5), {InputEvent::Press(InputEvent::kLeft, 10, 5)}},
      {"legacy right press", Legacy(2, 80, 25), {InputEvent::Press(InputEvent::kRight, 80, 25)}},
      {"legacy release", Legacy(3, 10, 5), {InputEvent::Release(InputEvent::kAllButtons, 10, 5)}},
      {"legacy drag", Legacy(32, 12, 6), {InputEvent::Move(12, 6)}},
      {"legacy wheel", Legacy(65, 12, 6), {InputEvent::Wheel(InputEvent::kWheelDown, 12, 6)}},
      // Coordinate bytes above 7Fh are not UTF-8 lead bytes here.
      {"legacy far column", Legacy(0, 200, 3), {InputEvent::Press(InputEvent::kLeft, 200, 3)}},
      // Sequences too long to be keys are noise, dropped up to their final
      // byte however the reads cut them.
      {"overlong to its final", "\x1b[" + std::string(60, '+') + "Ax", {K('x', 0x2D)}},
      {"overlong cut by a control", "\x1b[" + std::string(50, ';') + "\r", {K(0x0D, 0x1C)}},
      {"overlong answer", "\x1b[?" + std::string(5000, '9') + "ua", {K('a', 0x1E)}},
      // A number no key or answer has drops the sequence whole.
      {"huge number in an answer", "\x1b[?99999999999999999999ua", {K('a', 0x1E)}},
      {"huge number in a key", "\x1b[1;99999999999999~a", {K('a', 0x1E)}},
      {"huge mouse column", "\x1b[<0;1114112;5Ma", {K('a', 0x1E)}},
      // A sequence cut by a control or a new Esc is dropped, not typed; the
      // byte that cut it is decoded afresh.
      {"cut by a control", "\x1b[12;3\r", {K(0x0D, 0x1C)}},
      {"cut by a new sequence", "\x1b[1;5\x1b[A", {Ext(0x48)}},
      {"answer cut by a key", "\x1b[?62;2\ta", {K(0x09, 0x0F), K('a', 0x1E)}},
      // Esc typed just before an answer or a mouse report is the Esc key.
      {"esc before an answer", "\x1b\x1b[?0u", {K(0x1B, 0x01), InputEvent::KeyboardFlags()}},
      {"esc before device attributes",
       "\x1b\x1b[?62;22c",
       {K(0x1B, 0x01), InputEvent::DeviceAttributes()}},
      {"esc before a mouse report",
       "\x1b\x1b[<2;3;4M",
       {K(0x1B, 0x01), InputEvent::Press(InputEvent::kRight, 3, 4)}},
      {"esc before a legacy mouse report",
       "\x1b" + Legacy(0, 10, 5),
       {K(0x1B, 0x01), InputEvent::Press(InputEvent::kLeft, 10, 5)}},
      {"esc before a cut sequence",
       "\x1b\x1b[1;5\ra",
       {K(0x1B, 0x01), K(0x0D, 0x1C), K('a', 0x1E)}},
  };
  return cases;
}

Events DecodeWhole(const std::string& bytes) {
  InputDecoder decoder(true);
  Events events;
  decoder.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), events);
  decoder.Expire(events);
  return events;
}

Events DecodeByteByByte(const std::string& bytes) {
  InputDecoder decoder(true);
  Events events;
  for (char c : bytes) decoder.Feed(reinterpret_cast<const uint8_t*>(&c), 1, events);
  decoder.Expire(events);
  return events;
}

TEST(InputDecoderTest, DecodesEachSequenceWholeAndSplitAcrossReads) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(DecodeWhole(c.bytes), c.expected) << c.name;
    EXPECT_EQ(DecodeByteByByte(c.bytes), c.expected) << c.name << ", one byte per read";
  }
}

TEST(InputDecoderTest, CompleteSequencesNeedNoTimeout) {
  for (const Case& c : Cases()) {
    InputDecoder decoder(true);
    Events events;
    decoder.Feed(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), events);
    EXPECT_FALSE(decoder.waiting()) << c.name;
    EXPECT_EQ(events, c.expected) << c.name;
  }
}

struct TimeoutCase {
  const char* name;
  std::string bytes;
  Events expected;
};

TEST(InputDecoderTest, TimeoutEndsWhatIsUnfinished) {
  const TimeoutCase cases[] = {
      {"lone esc", "\x1b", {K(0x1B, 0x01)}},
      {"esc twice", "\x1b\x1b", {K(0x1B, 0x01), K(0x1B, 0x01)}},
      {"alt-[", "\x1b[", {Ext(0x1A)}},
      {"alt-O", "\x1bO", {Ext(0x18)}},
      {"esc, then alt-[", "\x1b\x1b[", {K(0x1B, 0x01), Ext(0x1A)}},
      {"esc, then alt-O", "\x1b\x1bO", {K(0x1B, 0x01), Ext(0x18)}},
      {"cut-off sequence", "\x1b[1;5", {}},
      {"cut-off mouse report", "\x1b[<0;10", {}},
      {"cut-off utf-8", "\xe2\x96", {}},
  };
  for (const TimeoutCase& c : cases) {
    InputDecoder decoder(true);
    Events events;
    decoder.Feed(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), events);
    EXPECT_TRUE(events.empty()) << c.name << ": decided before the timeout";
    EXPECT_TRUE(decoder.waiting()) << c.name;
    decoder.Expire(events);
    EXPECT_EQ(events, c.expected) << c.name;
    EXPECT_FALSE(decoder.waiting()) << c.name;
    // What comes next is decoded afresh.
    events.clear();
    decoder.Feed(reinterpret_cast<const uint8_t*>("a"), 1, events);
    EXPECT_EQ(events, Events{K('a', 0x1E)}) << c.name;
  }
}

TEST(InputDecoderTest, EscFollowedInTheSameReadByAKeyIsAlt) {
  // Esc then x in one read is Alt-X; Esc, a pause, then x is Esc and x.
  InputDecoder decoder(true);
  Events events;
  decoder.Feed(reinterpret_cast<const uint8_t*>("\x1b"), 1, events);
  decoder.Expire(events);
  decoder.Feed(reinterpret_cast<const uint8_t*>("x"), 1, events);
  EXPECT_EQ(events, (Events{K(0x1B, 0x01), K('x', 0x2D)}));
}

TEST(InputDecoderTest, WithoutUtf8UpperBytesAreLatin1) {
  InputDecoder decoder(false);
  Events events;
  const uint8_t bytes[] = {0xE9, 0xB0, 'a'};  // é, degree sign, a
  decoder.Feed(bytes, sizeof bytes, events);
  EXPECT_EQ(events, (Events{K(0x82, 0), K(0xF8, 0), K('a', 0x1E)}));
}

// Typed characters become the bytes of the book's code page: a letter it
// lacks reaches the PC as nothing.
TEST(InputDecoderTest, TypedCharactersAreTheBooksCodePageBytes) {
  const struct {
    const char* name;
    unsigned page;
    bool utf8;
    std::string typed;
    Events events;
  } cases[] = {
      {"Cyrillic capital and small zhe", 866, true, "\u0416\u0436", {K(0x86, 0), K(0xA6, 0)}},
      {"Greek omega, then e acute that 737 lacks", 737, true, "\u03C9\u00E9", {K(0xE0, 0)}},
      {"Polish l with stroke", 852, true, "\u0142", {K(0x88, 0)}},
      {"Turkish dotless i", 857, true, "\u0131", {K(0x8D, 0)}},
      {"Latin-1 o with stroke on code page 850", 850, false, "\xF8", {K(0x9B, 0)}},
      {"the same byte on 437, which lacks it", 437, false, "\xF8", {}},
  };
  for (const auto& c : cases) {
    InputDecoder decoder(c.utf8, *FindCodePage(c.page));
    Events events;
    decoder.Feed(reinterpret_cast<const uint8_t*>(c.typed.data()), c.typed.size(), events);
    EXPECT_EQ(events, c.events) << c.name;
  }
  InputDecoder decoder(true);
  decoder.SetCodePage(*FindCodePage(866));
  Events events;
  decoder.Feed(reinterpret_cast<const uint8_t*>("\u0416"), 2, events);
  EXPECT_EQ(events, Events{K(0x86, 0)}) << "after SetCodePage";
}

TEST(InputDecoderTest, EventsPrintReadably) {
  std::ostringstream out;
  out << K(0x1B, 0x01) << ' ' << InputEvent::Press(InputEvent::kRight, 3, 4) << ' '
      << InputEvent::Move(5, 6);
  EXPECT_EQ(out.str(), "Key(1Bh, 01h) Press(right, 3, 4) Move(5, 6)");
}

}  // namespace
}  // namespace leafwell

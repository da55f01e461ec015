#include "host/terminal/input_decoder.h"

#include "codepage/utf8.h"
#include "keyboard/bios_keys.h"

namespace leafwell {
namespace {

constexpr uint8_t kEsc = 0x1B;
// Longer sequences than this are noise, not keys: dropped.
constexpr size_t kMaxSequence = 40;

// The parts of a control sequence after ESC [ (or ESC O).
struct Sequence {
  uint8_t leader = 0;  // '<' '?' '>' or 0
  int args[4] = {};
  int count = 0;  // number of arguments given
  uint8_t final = 0;
  uint8_t intermediate = 0;  // the last of 20h-2Fh before the final, 0 for none
  bool too_large = false;    // a number beyond kMaxParameter: no key, no answer
  int Arg(int i, int absent) const { return i < count && args[i] >= 0 ? args[i] : absent; }
};

// No key or answer carries a number beyond the largest code point; larger
// ones are held at it while the sequence is read to its end.
constexpr int kMaxParameter = 0x10FFFF;

// Parses the sequence body from s[i], looking at bytes before limit only;
// returns the index after its final byte, 0 when unfinished, or kInvalid
// when s[i] is no part of a sequence. A byte that cannot be part of one
// after its parameters (a control, Esc) cuts the sequence: kCut, with its
// index in cut_at.
constexpr size_t kInvalid = static_cast<size_t>(-1);
constexpr size_t kCut = static_cast<size_t>(-2);
size_t ParseBody(const ByteBuffer& s, size_t i, size_t limit, Sequence& seq, size_t& cut_at) {
  const size_t body = i;
  if (i < limit && s[i] >= '<' && s[i] <= '?') seq.leader = s[i++];
  int current = -1;
  for (; i < limit; ++i) {
    const uint8_t c = s[i];
    if (c >= '0' && c <= '9') {
      current = (current < 0 ? 0 : current) * 10 + (c - '0');
      if (current > kMaxParameter) {
        current = kMaxParameter;
        seq.too_large = true;
      }
    } else if (c == ';' || c == ':') {
      if (seq.count < 4) seq.args[seq.count] = current;
      ++seq.count;
      current = -1;
    } else if ((c >= 0x40 && c <= 0x7E) || (c == '$' && seq.leader == 0)) {
      // rxvt ends Shift keys with $; in a report ($y) it is an intermediate.
      if (current >= 0 || seq.count > 0) {
        if (seq.count < 4) seq.args[seq.count] = current;
        ++seq.count;
      }
      seq.final = c;
      return i + 1;
    } else if (c >= 0x20 && c <= 0x2F) {
      seq.intermediate = c;  // no key sequence uses them; reports do
    } else if (i == body) {
      return kInvalid;
    } else {
      cut_at = i;
      return kCut;
    }
  }
  return 0;
}

NamedKey FunctionKey(int n) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + n - 1);
}

InputEvent Key(KeyStroke key) { return InputEvent::Key(key.character, key.scan); }

void Add(InputEvents& out, MaybeKey key) {
  if (key.present) out.push_back(Key(key.key));
}

// The finals that ESC [ and ESC O share: the cursor keys, Home, End and
// F1-F4, and rxvt's lower-case a-d, the arrows with a modifier (Shift after
// ESC [, Ctrl after ESC O). False when the final is none of them.
bool SharedFinalKey(uint8_t final, Modifiers m, Modifiers rxvt, InputEvents& out) {
  static constexpr struct {
    uint8_t final;
    NamedKey key;
  } kKeys[] = {{'A', NamedKey::kUp},   {'B', NamedKey::kDown}, {'C', NamedKey::kRight},
               {'D', NamedKey::kLeft}, {'H', NamedKey::kHome}, {'F', NamedKey::kEnd},
               {'P', NamedKey::kF1},   {'Q', NamedKey::kF2},   {'R', NamedKey::kF3},
               {'S', NamedKey::kF4}};
  for (const auto& k : kKeys) {
    if (k.final == final) {
      out.push_back(Key(Named(k.key, m)));
      return true;
    }
  }
  static constexpr NamedKey kArrows[] = {NamedKey::kUp, NamedKey::kDown, NamedKey::kRight,
                                         NamedKey::kLeft};
  if (final < 'a' || final > 'd') return false;
  out.push_back(Key(Named(kArrows[final - 'a'], rxvt)));
  return true;
}

// ESC [ ... with a final byte: cursor keys, editing and function keys.
void CsiKey(const Sequence& seq, bool alt, InputEvents& out) {
  Modifiers m = Modifiers::FromXterm(seq.Arg(1, 1));
  m.alt = m.alt || alt;
  if (SharedFinalKey(seq.final, m, {.shift = true, .alt = alt}, out)) return;
  switch (seq.final) {
    case 'Z':
      out.push_back(Key(Named(NamedKey::kTab, {.shift = true, .alt = m.alt})));
      return;
    case 'u': {  // CSI code ; modifiers u
      const int code = seq.Arg(0, -1);
      if (code > 0 && code < 0x80) Add(out, CharacterKey(static_cast<uint8_t>(code), m));
      return;
    }
    case '~':
    case '$':
    case '^':
    case '@':
      break;
    default:
      return;  // focus reports, keypad 5 and others: no key
  }
  // VT220 and rxvt numbered keys; rxvt marks Shift with $, Ctrl with ^.
  if (seq.final == '$') m.shift = true;
  if (seq.final == '^') m.ctrl = true;
  if (seq.final == '@') m.shift = m.ctrl = true;
  const int n = seq.Arg(0, 0);
  if (n == 27) {  // xterm modifyOtherKeys: CSI 27 ; modifiers ; code ~
    const int code = seq.Arg(2, -1);
    if (code > 0 && code < 0x80) Add(out, CharacterKey(static_cast<uint8_t>(code), m));
    return;
  }
  switch (n) {
    case 1:
    case 7:
      out.push_back(Key(Named(NamedKey::kHome, m)));
      return;
    case 2:
      out.push_back(Key(Named(NamedKey::kInsert, m)));
      return;
    case 3:
      out.push_back(Key(Named(NamedKey::kDelete, m)));
      return;
    case 4:
    case 8:
      out.push_back(Key(Named(NamedKey::kEnd, m)));
      return;
    case 5:
      out.push_back(Key(Named(NamedKey::kPageUp, m)));
      return;
    case 6:
      out.push_back(Key(Named(NamedKey::kPageDown, m)));
      return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      out.push_back(Key(Named(FunctionKey(n - 10), m)));
      return;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      out.push_back(Key(Named(FunctionKey(n - 11), m)));
      return;
    case 23:
      out.push_back(Key(Named(NamedKey::kF11, m)));
      return;
    case 24:
      out.push_back(Key(Named(NamedKey::kF12, m)));
      return;
    default:
      break;
  }
  // rxvt and VT220 F13-F20: Shift-F3 to Shift-F10.
  constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int k = 0; k < 8; ++k) {
    if (n == kShifted[k]) {
      m.shift = true;
      out.push_back(Key(Named(FunctionKey(k + 3), m)));
      return;
    }
  }
}

// ESC O x: cursor and function keys in application mode, the keypad, rxvt
// Ctrl-arrows.
void Ss3Key(const Sequence& seq, bool alt, InputEvents& out) {
  Modifiers m = Modifiers::FromXterm(seq.Arg(0, 1));
  m.alt = m.alt || alt;
  if (SharedFinalKey(seq.final, m, {.alt = alt, .ctrl = true}, out)) return;
  switch (seq.final) {
    case 'M':
      out.push_back(Key(Named(NamedKey::kEnter, m)));
      return;
    default:
      break;
  }
  // The keypad in application mode: * + , - . / and the digits, each with
  // the scan code of its keypad key.
  static constexpr char kKeypad[] = "*+,-./0123456789";
  static constexpr uint8_t kKeypadScan[] = {0x37, 0x4E, 0x33, 0x4A, 0x53, 0x35, 0x52, 0x4F,
                                            0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (seq.final >= 'j' && seq.final <= 'y') {
    const int k = seq.final - 'j';
    if (alt) {
      Add(out, CharacterKey(static_cast<uint8_t>(kKeypad[k]), m));
    } else {
      out.push_back(InputEvent::Key(static_cast<uint8_t>(kKeypad[k]), kKeypadScan[k]));
    }
  }
}

// The terminal's answers to the start-up queries; other reports are no keys.
void Report(const Sequence& seq, InputEvents& out) {
  if (seq.final == 'u' && seq.intermediate == 0) {
    out.push_back(InputEvent::KeyboardFlags());
  } else if (seq.final == 'y' && seq.intermediate == '$' && seq.count >= 2) {
    out.push_back(InputEvent::ModeReport(static_cast<uint16_t>(seq.Arg(0, 0) & 0xFFFF),
                                         static_cast<uint16_t>(seq.Arg(1, 0))));
  } else if (seq.final == 'c' && seq.intermediate == 0) {
    out.push_back(InputEvent::DeviceAttributes());
  }
}

// A mouse report: b is the xterm button code, press false for a release.
void MouseReport(int b, int column, int row, bool press, InputEvents& out) {
  if (column < 1 || row < 1) return;
  const auto c = static_cast<uint16_t>(column), r = static_cast<uint16_t>(row);
  if (b & 128) return;  // buttons 8 and beyond: the PC mouse has none
  if (b & 64) {
    // The wheel, up (64) and down (65), reported as presses; its sideways
    // notches have no place on the PC.
    if ((b & (32 | 2)) == 0 && press) {
      out.push_back(
          InputEvent::Wheel((b & 1) != 0 ? InputEvent::kWheelDown : InputEvent::kWheelUp, c, r));
    }
    return;
  }
  if (b & 32) {
    out.push_back(InputEvent::Move(c, r));
    return;
  }
  static constexpr uint8_t kPcButton[] = {InputEvent::kLeft, InputEvent::kMiddle,
                                          InputEvent::kRight, InputEvent::kAllButtons};
  const uint8_t button = kPcButton[b & 3];
  if (button == InputEvent::kAllButtons || !press) {
    out.push_back(InputEvent::Release(button, c, r));
  } else {
    out.push_back(InputEvent::Press(button, c, r));
  }
}

}  // namespace

size_t InputDecoder::DecodeOne(size_t start, bool final, bool& overlong, InputEvents& out) const {
  const ByteBuffer& s = pending_;
  const size_t left = s.size() - start;
  const auto at = [&](size_t i) { return static_cast<uint8_t>(s[start + i]); };
  const uint8_t first = at(0);

  if (first != kEsc) {
    if (first < 0x80) {
      out.push_back(Key(ByteKey(first)));
      return 1;
    }
    if (!utf8_) {
      const int pc = CodePageFromUnicode(*code_page_, first);
      if (pc > 0) out.push_back(InputEvent::Key(static_cast<uint8_t>(pc), 0));
      return 1;
    }
    const Utf8Decoded decoded =
        DecodeUtf8(reinterpret_cast<const uint8_t*>(s.data()) + start, left);
    switch (decoded.status) {
      case Utf8Decoded::Status::kUnfinished:
        return final ? left : 0;
      case Utf8Decoded::Status::kInvalid:
        return decoded.length;  // dropped; decoding resumes at the byte that broke it
      case Utf8Decoded::Status::kCharacter:
        break;
    }
    const int pc = CodePageFromUnicode(*code_page_, decoded.character);
    if (pc > 0) out.push_back(InputEvent::Key(static_cast<uint8_t>(pc), 0));
    return decoded.length;
  }

  // ESC ESC [ and ESC ESC O: rxvt's Alt with a cursor or function key.
  size_t prefix = 1;
  bool alt = false;
  if (left >= 2 && at(1) == kEsc) {
    if (left == 2) {
      if (!final) return 0;
      out.push_back(Key(ByteKey(kEsc)));
      return 1;
    }
    // Esc typed just before an answer or a mouse report, which Alt never
    // starts: the Esc key, then the report on its own.
    const bool report =
        left >= 4 && at(2) == '[' && ((at(3) >= '<' && at(3) <= '?') || at(3) == 'M');
    if ((at(2) != '[' && at(2) != 'O') || report) {
      out.push_back(Key(ByteKey(kEsc)));
      return 1;
    }
    prefix = 2;
    alt = true;
  }
  if (left == prefix) {
    if (!final) return 0;
    out.push_back(Key(ByteKey(kEsc)));
    return 1;
  }

  const uint8_t introducer = at(prefix);
  if (introducer != '[' && introducer != 'O') {
    // Alt with a key: the terminal sends Esc first.
    const uint8_t key = at(prefix);
    if (key >= 0x80 || (key < 0x20 && key != 0x08 && key != 0x09 && key != 0x0D)) {
      out.push_back(Key(ByteKey(kEsc)));
      return 1;
    }
    Add(out, CharacterKey(key, {.alt = true}));
    return prefix + 1;
  }

  const size_t body = start + prefix + 1;
  const auto give_up = [&]() -> size_t {
    // ESC [ or ESC O alone, or something that is no sequence: Alt with
    // that character, then the rest decoded afresh; after a first Esc, that
    // Esc is the Esc key.
    if (alt) {
      out.push_back(Key(ByteKey(kEsc)));
      return 1;
    }
    Add(out, CharacterKey(introducer, {.alt = true}));
    return prefix + 1;
  };
  if (body == s.size()) return final ? give_up() : 0;

  if (introducer == '[' && at(prefix + 1) == 'M') {  // legacy mouse: ESC [ M b x y
    if (left < prefix + 5) return final ? left : 0;
    MouseReport(at(prefix + 2) - 32, at(prefix + 3) - 32, at(prefix + 4) - 32,
                (at(prefix + 2) & 3) != 3, out);
    return prefix + 5;
  }
  if (introducer == '[' && at(prefix + 1) == '[') {  // Linux console F1-F5: ESC [ [ A-E
    if (left < prefix + 3) return final ? left : 0;
    const uint8_t key = at(prefix + 2);
    if (key >= 'A' && key <= 'E')
      out.push_back(Key(Named(FunctionKey(key - 'A' + 1), {.alt = alt})));
    return prefix + 3;
  }

  // A sequence is judged by its first kMaxSequence + 1 bytes, however they
  // arrive, so that reads cut anywhere give the same keys.
  const size_t limit = s.size() < start + kMaxSequence + 1 ? s.size() : start + kMaxSequence + 1;
  Sequence seq;
  size_t cut_at = 0;
  const size_t end = ParseBody(s, body, limit, seq, cut_at);
  if (end == kInvalid) return give_up();
  // A sequence cut short, or with a number no key has, is dropped whole,
  // never typed; the byte that cut it is decoded afresh. An Esc before it
  // was typed on its own.
  if ((end == kCut || (end != 0 && seq.too_large)) && alt) return give_up();
  if (end == kCut) return cut_at - start;
  if (end == 0) {
    if (limit - start > kMaxSequence) {
      overlong = true;
      return limit - start;
    }
    return final ? left : 0;
  }
  if (seq.too_large) return end - start;
  if (introducer == 'O') {
    Ss3Key(seq, alt, out);
  } else if (seq.leader == '<') {
    if (seq.final == 'M' || seq.final == 'm') {
      MouseReport(seq.Arg(0, 0), seq.Arg(1, 0), seq.Arg(2, 0), seq.final == 'M', out);
    }
  } else if (seq.leader == 0) {
    CsiKey(seq, alt, out);
  } else if (seq.leader == '?') {
    Report(seq, out);
  }
  return end - start;
}

size_t InputDecoder::SkipDiscarded(size_t start) {
  while (start < pending_.size()) {
    const uint8_t c = pending_[start];
    if (c < 0x20 || c > 0x7E) {  // no part of a sequence: decoded afresh
      discarding_ = false;
      break;
    }
    ++start;
    if (c >= 0x40 || c == '$') {  // the final byte ends the sequence
      discarding_ = false;
      break;
    }
  }
  return start;
}

void InputDecoder::Drain(bool final, InputEvents& out) {
  size_t start = 0;
  while (start < pending_.size()) {
    if (discarding_) {
      start = SkipDiscarded(start);
      continue;
    }
    bool overlong = false;
    const size_t used = DecodeOne(start, final, overlong, out);
    if (used == 0) break;
    start += used;
    discarding_ = overlong;
  }
  pending_.erase_front(start);
  if (final) discarding_ = false;
}

void InputDecoder::Feed(const uint8_t* bytes, size_t length, InputEvents& out) {
  pending_.append(reinterpret_cast<const char*>(bytes), length);
  Drain(false, out);
}

void InputDecoder::Expire(InputEvents& out) { Drain(true, out); }

}  // namespace leafwell

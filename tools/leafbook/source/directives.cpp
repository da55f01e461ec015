#include "tools/leafbook/source/directives.h"

#include <string>

#include "codepage/text.h"
#include "tools/leafbook/source/colours.h"
#include "tools/leafbook/source/inline_text.h"

namespace leafwell {
namespace {

struct Word {
  std::string text;  // UTF-8
  size_t index = 0;  // of its first character in the line
};

std::vector<Word> SplitWords(const std::u32string& text, size_t from) {
  std::vector<Word> words;
  size_t i = from;
  while (i < text.size()) {
    while (i < text.size() && text[i] == U' ') ++i;
    if (i >= text.size()) break;
    Word word{{}, i};
    while (i < text.size() && text[i] != U' ') AppendUtf8(word.text, text[i++]);
    words.push_back(std::move(word));
  }
  return words;
}

std::string KnownCodePages() {
  std::string known;
  for (size_t i = 0; i < kCodePageCount; ++i) {
    known += (i ? ", " : "") + std::to_string(CodePageAt(i).number);
  }
  return known;
}

class DirectiveParser {
 public:
  DirectiveParser(const SourceLine& line, DirectiveTarget target, Diagnostics& diagnostics)
      : line_(line), target_(target), diagnostics_(diagnostics), words_(SplitWords(line.text, 1)) {}

  void Run() {
    if (words_.empty() || line_.text.size() < 2 || line_.text[1] == U' ') {
      Error(0, "a directive is written @NAME right after the @");
      return;
    }
    const std::string& name = words_[0].text;
    if (name == "window") return Window();
    if (name == "frame") return Frame();
    if (name == "colours" || name == "colors") return Colours();
    if (name == "next") return Switch(name, target_.settings.next_page, "the next-page step");
    if (name == "flow") return Switch(name, target_.settings.flow, "the flowing of rows");
    if (name == "letters") {
      return Switch(name, target_.settings.letters, "the warning about shared first letters");
    }
    if (name == "link") return Link();
    if (name == "book") return Book();
    Error(0, "unknown directive @" + name +
                 " (known: @window, @frame, @colours, @next, @flow, @link, @book, @include)");
  }

 private:
  SourceLocation At(size_t index) const {
    return {line_.where.file, line_.where.line, static_cast<int>(index) + 1};
  }
  SourceLocation WordAt(size_t word) const {
    return At(word < words_.size() ? words_[word].index : line_.text.size());
  }
  void Error(size_t word, const std::string& message) { diagnostics_.Error(WordAt(word), message); }

  // Stores a setting, refusing a second one in the same place.
  template <typename T>
  void Set(std::optional<Located<T>>& slot, T value, size_t word, const char* what) {
    if (slot) {
      Error(word,
            std::string(what) + " is already set at line " + std::to_string(slot->where.line) +
                (slot->where.file == line_.where.file ? "" : " of " + slot->where.file.str()));
      return;
    }
    slot = Located<T>{std::move(value), WordAt(word)};
  }

  std::optional<int> Number(size_t word, int max, const char* what) {
    const auto value = ParseNumber(words_[word].text, max);
    if (!value) Error(word, std::string(what) + " must be a number 0.." + std::to_string(max));
    return value;
  }

  // @window [TOP LEFT | centre] [ROWSxCOLUMNS | fit]
  void Window() {
    size_t w = 1;
    if (w < words_.size() && (words_[w].text == "centre" || words_[w].text == "center")) {
      Set(target_.settings.position, WindowPosition{}, w, "the window position");
      ++w;
    } else if (w + 1 < words_.size() && words_[w].text.find('x') == std::string::npos) {
      const auto top = Number(w, 255, "the window's top row");
      const auto left = Number(w + 1, 255, "the window's left column");
      if (top && left) {
        Set(target_.settings.position, WindowPosition{false, *top, *left}, w,
            "the window position");
      }
      w += 2;
    }
    if (w < words_.size()) {
      const std::string& size = words_[w].text;
      const size_t x = size.find('x');
      if (size == "fit") {
        Set(target_.settings.size, WindowSize{}, w, "the window size");
      } else if (x == std::string::npos) {
        Error(w, "a window size is written ROWSxCOLUMNS, for example 12x60, or fit");
      } else {
        const auto rows = ParseNumber(size.substr(0, x), 255);
        const auto columns = ParseNumber(size.substr(x + 1), 255);
        if (!rows || !columns) {
          Error(w, "a window size is written ROWSxCOLUMNS, for example 12x60");
        } else {
          Set(target_.settings.size, WindowSize{false, *rows, *columns}, w, "the window size");
        }
      }
      ++w;
    }
    if (w == 1) Error(1, "@window needs TOP LEFT, centre, ROWSxCOLUMNS or fit");
    if (w < words_.size()) Error(w, "unexpected \"" + words_[w].text + "\" after @window");
  }

  // @frame [single | double | double-horizontal | double-vertical | char C |
  //         code N] [shadow | no-shadow]
  void Frame() {
    static const std::pair<const char*, int> kStyles[] = {
        {"single", 1}, {"double", 2}, {"double-horizontal", 3}, {"double-vertical", 4}};
    size_t w = 1;
    for (; w < words_.size(); ++w) {
      const std::string& word = words_[w].text;
      if (word == "shadow" || word == "no-shadow") {
        Set(target_.settings.shadow, word == "shadow", w, "the shadow");
        continue;
      }
      bool named = false;
      for (const auto& [name, style] : kStyles) {
        if (word == name) {
          Set(target_.settings.frame_style, style, w, "the frame style");
          named = true;
        }
      }
      if (named) continue;
      if ((word == "char" || word == "code") && w + 1 < words_.size()) {
        const size_t value = ++w;
        int code = -1;
        if (word == "code") {
          if (const auto number = Number(value, 255, "a frame code")) code = *number;
        } else {
          SourceLine single{
              line_.where, line_.text.substr(0, words_[value].index + CharsOf(words_[value].text))};
          const DecodedText text =
              DecodeText(single, words_[value].index, U"", target_.code_page, diagnostics_);
          if (text.bytes.size() == 1) {
            code = static_cast<uint8_t>(text.bytes[0]);
          } else if (!text.bytes.empty()) {
            Error(value, "char takes a single character");
          }
        }
        if (code >= 1 && code <= 4 && word == "char") {
          Error(value, "characters 01h to 04h select the line styles; write code " +
                           std::to_string(code) + " or the style's name");
        } else if (code >= 0) {
          Set(target_.settings.frame_style, code, w - 1, "the frame style");
        }
        continue;
      }
      Error(w, "unknown frame \"" + word +
                   "\" (known: single, double, double-horizontal, double-vertical, char C, "
                   "code N, shadow, no-shadow)");
      return;
    }
    if (w == 1) Error(1, "@frame needs a style or shadow");
  }

  static size_t CharsOf(const std::string& utf8) {
    size_t count = 0;
    for (char c : utf8) count += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    return count;
  }

  // @colours frame=C text=C emphasis=C link=C, each C "FG on BG" or a number
  void Colours() {
    size_t w = 1;
    if (w >= words_.size()) Error(1, "@colours needs frame=, text=, emphasis= or link=");
    while (w < words_.size()) {
      const size_t equals = words_[w].text.find('=');
      if (equals == std::string::npos) {
        Error(w, "expected NAME=COLOUR, with NAME one of frame, text, emphasis, link");
        return;
      }
      const std::string key = words_[w].text.substr(0, equals);
      const size_t key_word = w;
      std::vector<std::string> value;
      if (equals + 1 < words_[w].text.size()) value.push_back(words_[w].text.substr(equals + 1));
      for (++w; w < words_.size() && words_[w].text.find('=') == std::string::npos; ++w) {
        value.push_back(words_[w].text);
      }
      std::optional<Located<uint8_t>>* slot = nullptr;
      ColourSettings& colours = target_.settings.colours;
      if (key == "frame") slot = &colours.frame;
      if (key == "text") slot = &colours.text;
      if (key == "emphasis") slot = &colours.emphasis;
      if (key == "link") slot = &colours.link;
      if (!slot) {
        Error(key_word, "unknown colour \"" + key + "\" (known: frame, text, emphasis, link)");
        continue;
      }
      std::string error;
      const auto attribute = ParseAttribute(value, error);
      if (!attribute) {
        diagnostics_.Error(At(words_[key_word].index + equals + 1), error);
        continue;
      }
      Set(*slot, *attribute, key_word, ("the " + key + " colour").c_str());
    }
  }

  // @next [on | off], @flow [on | off], @letters [on | off]
  void Switch(const std::string& name, std::optional<Located<bool>>& slot, const char* what) {
    bool on = true;
    if (words_.size() > 1) {
      if (words_[1].text != "on" && words_[1].text != "off") {
        return Error(1, "@" + name + " takes on or off");
      }
      on = words_[1].text == "on";
    }
    if (words_.size() > 2) Error(2, "unexpected \"" + words_[2].text + "\" after @" + name);
    Set(slot, on, 1, what);
  }

  // @link ROW COLUMN [text](target)
  void Link() {
    if (!target_.links) return Error(0, "@link belongs in a page");
    if (words_.size() < 4 || words_[3].text.front() != '[') {
      return Error(words_.size() < 4 ? words_.size() : 3,
                   "@link is written ROW COLUMN [text](target)");
    }
    const auto row = Number(1, 255, "a link row");
    const auto column = Number(2, 255, "a link column");
    if (!row || !column) return;
    SourceLink link;
    std::vector<int> text_columns;
    size_t next = 0;
    if (!ParseLink(line_, words_[3].index, *row, *column, link, text_columns, next,
                   target_.code_page, diagnostics_)) {
      return;
    }
    for (; next < line_.text.size(); ++next) {
      if (line_.text[next] != U' ') {
        return diagnostics_.Error(At(next), "unexpected text after the link");
      }
    }
    target_.links->push_back(std::move(link));
  }

  // @book signature TEXT | name NAME | mouse on|off|N | codepage N
  void Book() {
    if (words_.size() < 3) {
      return Error(1, "@book is written @book signature|name|mouse|codepage VALUE");
    }
    const std::string& key = words_[1].text;
    BookSettings& book = target_.book;
    if (key == "signature" || key == "name") {
      // The signature is never shown, so it may hold any byte.
      DecodedText text = DecodeText(line_, words_[2].index, U"", target_.code_page, diagnostics_,
                                    key == "signature");
      text.TrimBlanks();
      const size_t limit = key == "signature" ? 43 : 12;
      if (text.bytes.size() > limit) {
        return Error(2, "the " + key + " holds at most " + std::to_string(limit) +
                            " characters, not " + std::to_string(text.bytes.size()));
      }
      if (key == "name" && text.bytes.find_first_of(std::string(" \0", 2)) != std::string::npos) {
        return Error(2, "the name is a file name without blanks");
      }
      Set(key == "signature" ? book.signature : book.name, text.bytes, 2,
          ("the book's " + key).c_str());
      return;
    }
    if (key == "mouse") {
      if (words_.size() > 3) return Error(3, "unexpected \"" + words_[3].text + "\"");
      const std::string& value = words_[2].text;
      std::optional<int> number;
      if (value == "on") number = 1;
      if (value == "off") number = 0;
      if (!number) number = ParseNumber(value, 255);
      if (!number) return Error(2, "the mouse switch is on, off or a number 0..255");
      Set(book.mouse, static_cast<uint8_t>(*number), 2, "the mouse switch");
      return;
    }
    if (key == "codepage") {
      if (words_.size() > 3) return Error(3, "unexpected \"" + words_[3].text + "\"");
      const auto number = ParseNumber(words_[2].text, 65535);
      if (!number || FindCodePage(static_cast<unsigned>(*number)) == nullptr) {
        return Error(2, "code page \"" + words_[2].text + "\" is not one leafwell knows (" +
                            KnownCodePages() + ")");
      }
      Set(book.code_page, static_cast<uint16_t>(*number), 2, "the code page");
      return;
    }
    Error(1, "unknown book setting \"" + key + "\" (known: signature, name, mouse, codepage)");
  }

  const SourceLine& line_;
  DirectiveTarget target_;
  Diagnostics& diagnostics_;
  std::vector<Word> words_;
};

}  // namespace

bool IsCodePageDirective(const SourceLine& line) {
  // Asked of every line: the words are split only for a directive.
  if (line.text.size() < 2 || line.text[0] != U'@' || line.text[1] == U' ') return false;
  // Nor for one of another word than @book.
  const std::u32string_view text(line.text);
  if (text.substr(1, 4) != U"book" || (text.size() > 5 && text[5] != U' ')) return false;
  const std::vector<Word> words = SplitWords(line.text, 1);
  return words.size() >= 2 && words[0].text == "book" && words[1].text == "codepage";
}

void ApplyDirective(const SourceLine& line, DirectiveTarget target, Diagnostics& diagnostics) {
  DirectiveParser(line, target, diagnostics).Run();
}

}  // namespace leafwell

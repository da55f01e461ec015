// Book source text written from screen bytes, so that the parser reads back
// exactly the bytes it was written from: one home for the format's escapes,
// used by the Markdown import and by unpack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace leafwell {

// One screen byte as source text: its Unicode character, or \xHH where the
// character would not survive a reading (NUL, the no-break blank, the
// emphasis byte).
std::string EscapedCharacter(uint8_t byte);

// Text with each character of special escaped; with keep_end_blanks, blanks
// at either end too (where the parser trims unescaped blanks).
std::string EscapedText(std::string_view bytes, std::string_view special, bool keep_end_blanks);

// A page title as it follows "= " on its line.
std::string EscapedTitle(std::string_view title);

// A link's target page, named by its title, as it stands between ( and ).
std::string EscapedTarget(std::string_view title);

// A link "[text](target)" as it stands in a row or on an @link line; target
// is written already: by EscapedTarget, or #N for page N.
std::string EscapedLink(std::string_view text, std::string_view target);

// A row's text, written character by character: what would begin a
// comment, a directive or a page at the start of the line, and the
// characters that mark emphasis and links, are escaped. Blanks at the end
// of a row are not kept: the window pads every row with blanks.
class SourceRowWriter {
 public:
  void Character(uint8_t byte);
  void EmphasisMarker() { line_ += '*'; }
  void Link(std::string_view text, std::string_view target) { line_ += EscapedLink(text, target); }
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

}  // namespace leafwell

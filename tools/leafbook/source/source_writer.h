// Book source text written from screen bytes, so that the parser reads back
// exactly the bytes it was written from: one home for the format's escapes,
// used by the Markdown import and by unpack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codepage/code_page.h"

namespace leafwell {

// One screen byte of the code page as source text: its Unicode character,
// or \xHH where the character would not survive a reading (NUL, the
// no-break blank, the emphasis byte, a byte the page has no character for,
// a symbol whose character the page also holds as a letter).
std::string EscapedCharacter(const CodePage& page, uint8_t byte);
// The same, appended to out.
void AppendEscapedCharacter(std::string& out, const CodePage& page, uint8_t byte);

// Text with each character of special escaped; with keep_end_blanks, blanks
// at either end too (where the parser trims unescaped blanks).
std::string EscapedText(const CodePage& page, std::string_view bytes, std::string_view special,
                        bool keep_end_blanks);

// A page title as it follows "= " on its line.
std::string EscapedTitle(const CodePage& page, std::string_view title);

// A link's target page, named by its title, as it stands between ( and ).
std::string EscapedTarget(const CodePage& page, std::string_view title);

// A link "[text](target)" as it stands in a row or on an @link line; target
// is written already: by EscapedTarget, or #N for page N.
std::string EscapedLink(const CodePage& page, std::string_view text, std::string_view target);

// A comment line, "# " and the text, without its line end: outside text
// (a file's name) can neither end the line nor hold what the parser
// refuses; line breaks, other controls and bytes that are not UTF-8 are
// written visibly, as messages show them.
std::string CommentLine(std::string_view text);

struct EscapeTable;  // each byte's text, worked out once per code page

// A row's text, written character by character: what would begin a
// comment, a directive or a page at the start of the line, and the
// characters that mark emphasis and links, are escaped. Blanks at the end
// of a row are not kept: the window pads every row with blanks.
class SourceRowWriter {
 public:
  // Writes the row onto the end of out.
  SourceRowWriter(const CodePage& page, std::string& out);
  void Character(uint8_t byte);
  void EmphasisMarker() { out_ += '*'; }
  void Link(std::string_view text, std::string_view target);

 private:
  const EscapeTable& escapes_;
  std::string& out_;
  size_t start_;  // where the row begins in out_
};

}  // namespace leafwell

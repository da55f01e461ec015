#include "tools/leafbook/program/frame_letters.h"

#include "codepage/text.h"
#include "screen/frame_glyphs.h"

namespace leafwell {

std::string FrameLettersWarning(int16_t frame_style, const CodePage& page) {
  const int style = (frame_style < 0 ? -frame_style : frame_style) & 0xFF;
  if (style < 1 || style > 4) return {};
  const BoxGlyphs glyphs = GlyphsFor(static_cast<uint16_t>(style));
  std::string letters;
  for (uint8_t byte : {glyphs.top_left, glyphs.top_right, glyphs.bottom_left, glyphs.bottom_right,
                       glyphs.horizontal, glyphs.vertical}) {
    if (CodePageToUnicode(page, byte) != CodePageToUnicode(CodePage437(), byte)) {
      letters +=
          (letters.empty() ? "" : " ") + ToUtf8(page, std::string(1, static_cast<char>(byte)));
    }
  }
  if (letters.empty()) return {};
  static const char* const kNames[] = {"", "single", "double", "double-horizontal",
                                       "double-vertical"};
  return std::string("the frame style ") + kNames[style] + " draws " + letters + " in code page " +
         std::to_string(page.number) + ", which has letters at its bytes; single and double " +
         "frames are lines on every code page";
}

}  // namespace leafwell

#include "host/scripted/cp437.h"

#include <array>
#include <map>

namespace leafwell {

namespace {

// Rows of 16 glyphs; 00h is shown as a NUL symbol and FFh (the no-break
// space) as an open box, where code page 437 draws both blank.
constexpr std::array<std::string_view, 256> kGlyphs = {
    "␀", "☺", "☻",  "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀",  "♪", "♫", "☼",  //
    "►", "◄", "↕",  "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟",  "↔", "▲", "▼",  //
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",",  "-", ".", "/",  //
    "0", "1", "2",  "3", "4", "5", "6", "7", "8", "9", ":", ";", "<",  "=", ">", "?",  //
    "@", "A", "B",  "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",  "M", "N", "O",  //
    "P", "Q", "R",  "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",  //
    "`", "a", "b",  "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",  "m", "n", "o",  //
    "p", "q", "r",  "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}", "~", "⌂",  //
    "Ç", "ü", "é",  "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î",  "ì", "Ä", "Å",  //
    "É", "æ", "Æ",  "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£",  "¥", "₧", "ƒ",  //
    "á", "í", "ó",  "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼",  "¡", "«", "»",  //
    "░", "▒", "▓",  "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝",  "╜", "╛", "┐",  //
    "└", "┴", "┬",  "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠",  "═", "╬", "╧",  //
    "╨", "╤", "╥",  "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄",  "▌", "▐", "▀",  //
    "α", "ß", "Γ",  "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞",  "φ", "ε", "∩",  //
    "≡", "±", "≥",  "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ",  "²", "■", "⍽",  //
};

const std::map<std::string_view, uint8_t>& CodesByGlyph() {
  static const std::map<std::string_view, uint8_t> codes = [] {
    std::map<std::string_view, uint8_t> map;
    for (size_t code = 0; code < kGlyphs.size(); ++code) {
      map.emplace(kGlyphs[code], static_cast<uint8_t>(code));
    }
    return map;
  }();
  return codes;
}

// Length of the UTF-8 sequence that begins with this byte.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string_view Cp437Glyph(uint8_t code) { return kGlyphs[code]; }

std::optional<uint8_t> Cp437CodeAt(std::string_view text, size_t& offset) {
  if (offset >= text.size()) return std::nullopt;
  const size_t length = SequenceLength(static_cast<unsigned char>(text[offset]));
  if (offset + length > text.size()) return std::nullopt;
  const auto found = CodesByGlyph().find(text.substr(offset, length));
  if (found == CodesByGlyph().end()) return std::nullopt;
  offset += length;
  return found->second;
}

}  // namespace leafwell

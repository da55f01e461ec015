#include "host/terminal/ascii_stand_ins.h"

namespace leafwell {
namespace {

// ASCII stand-ins for 00h-1Fh and 80h-FFh (20h-7Eh stand for themselves).
constexpr char kLowAscii[33] = " oo*****#o#mf!!*><|!PS_|^v><L-^v";
constexpr char kHighAscii[129] =
    "CueaaaaceeeiiiAA"   // 80h
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?--%%!<>"   // A0h
    ":%#|++++++|+++++"   // B0h
    "++++-++++++++=++"   // C0h
    "+++++++++++#####"   // D0h
    "aBGpSsutFOOd8fen"   // E0h
    "=+><||/~o..vn2# ";  // F0h

}  // namespace

char Cp437Ascii(uint8_t c) {
  if (c < 0x20) return kLowAscii[c];
  if (c == 0x7F) return '^';
  if (c < 0x80) return static_cast<char>(c);
  return kHighAscii[c - 0x80];
}

char PageAscii(const CodePage& page, uint8_t c) {
  const int screen = CodePageFromUnicode(CodePage437(), CodePageToUnicode(page, c));
  return screen < 0 ? '?' : Cp437Ascii(static_cast<uint8_t>(screen));
}

}  // namespace leafwell

// What a code page's table file needs: MakeCodePage, which sorts the way
// back at compile time, and the tables themselves (one file each).
#pragma once

#include "codepage/code_page.h"

namespace leafwell {

constexpr CodePage MakeCodePage(uint16_t number, const char* script, const char16_t (&upper)[128]) {
  CodePage page{number, script, {}, {}};
  for (int i = 0; i < 128; ++i) {
    page.upper[i] = upper[i];
    page.upper_by_char[i] = static_cast<uint8_t>(i);
  }
  for (int i = 1; i < 128; ++i) {  // insertion sort, run by the compiler
    const uint8_t index = page.upper_by_char[i];
    int j = i;
    for (; j > 0 && page.upper[page.upper_by_char[j - 1]] > upper[index]; --j) {
      page.upper_by_char[j] = page.upper_by_char[j - 1];
    }
    page.upper_by_char[j] = index;
  }
  return page;
}

extern const CodePage kCodePage437;
extern const CodePage kCodePage737;
extern const CodePage kCodePage850;
extern const CodePage kCodePage852;
extern const CodePage kCodePage857;
extern const CodePage kCodePage866;

}  // namespace leafwell

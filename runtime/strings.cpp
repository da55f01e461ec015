// String helpers of the run-time support.
#include "runtime/runtime.h"

namespace leafwell {

void UpperCase(char* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
}

uint16_t FindText(const char* text, uint16_t length, const char* needle, uint16_t needle_length) {
  if (needle_length == 0 || needle_length > length) return 0;
  for (uint16_t start = 0; start + needle_length <= length; ++start) {
    uint16_t matched = 0;
    while (matched < needle_length && text[start + matched] == needle[matched]) ++matched;
    if (matched == needle_length) return static_cast<uint16_t>(start + 1);
  }
  return 0;
}

}  // namespace leafwell

// Letters compared without regard to case: a-z with A-Z, and the accented
// letters code page 437 holds in both cases (Ç ü é ä å æ ñ ö and their
// capitals). Every other character is its own.
#pragma once

#include <cstdint>

namespace leafwell {

// The capital of a letter, or the character itself.
uint8_t UpperCase437(uint8_t c);
// The small letter of a capital, or the character itself.
uint8_t LowerCase437(uint8_t c);

}  // namespace leafwell

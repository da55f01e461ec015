// Shared by the tests that run leafbook view and built programs in a
// pseudo-terminal.
#pragma once

#include <string>

#include "emulated_terminal.h"

namespace leafwell {

// Whether any row of the terminal's screen holds the text.
inline bool ScreenHas(const EmulatedTerminal& terminal, const std::string& text) {
  for (int r = 0; r < terminal.rows(); ++r) {
    if (terminal.RowText(r).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace leafwell

// The oracle of the fuzz targets: a property that does not hold prints what
// was expected and aborts, so that libFuzzer saves the input and the replay
// program fails.
#pragma once

#include <string_view>

namespace leafwell {

[[noreturn]] void FuzzFailure(std::string_view what, std::string_view details = {});

inline void FuzzCheck(bool holds, std::string_view what, std::string_view details = {}) {
  if (!holds) FuzzFailure(what, details);
}

}  // namespace leafwell

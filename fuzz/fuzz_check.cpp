#include "fuzz/fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace leafwell {

void FuzzFailure(std::string_view what, std::string_view details) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!details.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(details.size()), details.data());
  }
  std::abort();
}

}  // namespace leafwell

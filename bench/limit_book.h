// The book at the format's limits that the benchmarks share: 3277 pages of
// 22 full rows with emphasis, and 4096 distinct links. One word, "zymurgy",
// stands on the last page only, for the search to find.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "book/limits.h"
#include "book/name_record.h"

namespace leafwell {

inline std::string LimitBookSource() {
  std::string source = "@frame double shadow\n@window 1 1 22x76\n";
  int link = 0;
  for (int p = 1; p <= kMaxPages; ++p) {
    source += "= Page " + std::to_string(p) + "\n@next\n";
    for (int row = 0; row < 22; ++row) {
      std::string line;
      if (row == 0 && link < kMaxGlobalLinks) {
        for (int k = 0; k < 2 && link < kMaxGlobalLinks; ++k, ++link) {
          line +=
              "[link " + std::to_string(link) + "](#" + std::to_string(1 + link % kMaxPages) + ") ";
        }
      }
      if (row == 1 && p == kMaxPages) line += "Only here: zymurgy ";
      while (line.size() < 70) line += "text *of* page " + std::to_string(p) + " ";
      source += line.substr(0, 70) + "\n";
    }
  }
  return source;
}

// A stand-in for the viewer program the book is attached to.
inline std::vector<uint8_t> StandInViewerProgram() {
  std::vector<uint8_t> program(200000, 0x90);
  std::copy_n(kDeliveredNameRecord, kNameRecordSize, program.begin() + 1000);
  return program;
}

}  // namespace leafwell

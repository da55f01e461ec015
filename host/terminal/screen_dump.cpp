#include "host/terminal/screen_dump.h"

#include <cstdio>

namespace leafwell {

void DumpScreen(const std::string& path, const std::vector<uint16_t>& cells, int columns,
                int cursor_row, int cursor_column, bool cursor_visible, const KeysGiven& keys) {
  // Written beside and renamed, so a reader never sees half a frame.
  const std::string partial = path + ".part";
  FILE* file = std::fopen(partial.c_str(), "w");
  if (file == nullptr) return;
  std::fprintf(file, "cursor %d %d %d\n", cursor_row, cursor_column, cursor_visible ? 1 : 0);
  std::fprintf(file, "keys %u %02X %02X\n", keys.count, keys.character, keys.scan);
  for (size_t i = 0; i < cells.size(); ++i) {
    std::fprintf(file, "%04X%c", cells[i], (i + 1) % columns == 0 ? '\n' : ' ');
  }
  if (std::fclose(file) == 0) std::rename(partial.c_str(), path.c_str());
}

}  // namespace leafwell

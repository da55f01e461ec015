#include "host/terminal/screen_dump.h"

#include <limits.h>
#include <stdio.h>

namespace leafwell {

void DumpScreen(const char* path, const uint16_t* cells, size_t count, int columns, int cursor_row,
                int cursor_column, bool cursor_visible, const KeysGiven& keys) {
  // Written beside and renamed, so a reader never sees half a frame.
  char partial[PATH_MAX];
  if (snprintf(partial, sizeof partial, "%s.part", path) >= static_cast<int>(sizeof partial)) {
    return;
  }
  FILE* file = fopen(partial, "w");
  if (file == nullptr) return;
  fprintf(file, "cursor %d %d %d\n", cursor_row, cursor_column, cursor_visible ? 1 : 0);
  fprintf(file, "keys %u %02X %02X\n", keys.count, keys.character, keys.scan);
  for (size_t i = 0; i < count; ++i) {
    fprintf(file, "%04X%c", cells[i], (i + 1) % columns == 0 ? '\n' : ' ');
  }
  if (fclose(file) == 0) rename(partial, path);
}

}  // namespace leafwell

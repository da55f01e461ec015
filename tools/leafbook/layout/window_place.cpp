#include "tools/leafbook/layout/window_place.h"

#include <algorithm>

#include "book/limits.h"

namespace leafwell {

WindowExtent FitWindow(int text_rows, int widest, int lowest_link_row) {
  return {std::max({1, text_rows, lowest_link_row}), std::max(kMinColumns, widest + 2)};
}

WindowCorner CentredWindow(WindowExtent size, bool shadow) {
  return {std::max(1, (kScreenRows - (size.rows + 2 + (shadow ? 1 : 0))) / 2 + 1),
          std::max(1, (kScreenColumns - (size.columns + 2 + (shadow ? 2 : 0))) / 2 + 1)};
}

}  // namespace leafwell

// A Markdown table drawn with box characters: columns as wide as their
// widest cell, narrowed (their cells wrapped) when the table would be wider
// than the room it has.
#pragma once

#include <md4c.h>

#include <string>
#include <vector>

#include "tools/leafbook/layout/layout.h"

namespace leafwell {

// The table's rows. cells: text in bytes of the book's code page, row by
// row; the first head_rows rows are the heading, ruled off by a double line
// where the page has its joints (else a single one). fits is false when
// even the narrowest columns leave the table wider than room; its rows then
// have the cells' full widths.
std::vector<LaidRow> DrawTable(const std::vector<std::vector<std::string>>& cells,
                               const std::vector<MD_ALIGN>& aligns, size_t head_rows, int room,
                               const CodePage& page, bool& fits);

}  // namespace leafwell

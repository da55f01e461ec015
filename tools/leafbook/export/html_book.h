// What export html needs of a book file: the book's name, its page titles
// and their alphabetical order from the book, and every page as the viewer
// draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/leafbook/export/html_export.h"
#include "tools/leafbook/render/psf_font.h"

namespace leafwell {

// False with a reason when the file carries no book the viewer takes.
bool ReadHtmlBook(const std::vector<uint8_t>& file, const ScreenFont& font, bool mono,
                  HtmlBook& book, std::string& error);

// The index: the title order table's pages, each once, those beyond the
// book left out; pages the table misses follow in page order.
std::vector<int> IndexOrder(const std::vector<uint16_t>& title_order, int page_count);

}  // namespace leafwell

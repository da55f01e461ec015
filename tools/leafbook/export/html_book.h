// What export html needs of a book file: the book's name, its page titles
// and their alphabetical order from the book, and every page as the viewer
// draws it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/leafbook/export/html_export.h"
#include "tools/leafbook/render/psf_font.h"

namespace leafwell {

// False with a reason when the file carries no book the viewer takes.
bool ReadHtmlBook(const std::vector<uint8_t>& file, const ScreenFont& font, bool mono,
                  HtmlBook& book, std::string& error);

// The index: page 1 first, then the other pages by their titles, numbers
// in them by value ("(2/25)" before "(10/25)") and the letters a to z as
// A to Z; titles that compare equal keep the title order table's order
// (its entries beyond the book, or a page's second entry, left out), and
// pages the table misses follow those, in page order. titles holds one
// title per page.
std::vector<int> IndexOrder(const std::vector<uint16_t>& title_order,
                            const std::vector<std::string>& titles);

// Compares two titles as the index orders them: below 0, 0 or above 0.
int CompareTitles(std::string_view a, std::string_view b);

}  // namespace leafwell

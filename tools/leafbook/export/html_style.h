// The style sheet of the exported HTML pages: the PC font, the CGA colours
// as classes (fN the foreground, bN the background of an attribute), the
// selected-link look on focus, the text kept for screen readers, and print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leafwell {

inline constexpr char kScreenFontFamily[] = "Leafwell PC";

// font_url: where the PC font is (a data URL, or a file beside the pages);
// max_links: the most links a page of the book has; selected_colours: the
// selected-link colours the pages use; second_attributes: the attributes
// the grids' i elements stand for (SecondClass).
std::string HtmlStyle(const std::string& font_url, int max_links,
                      const std::vector<uint8_t>& selected_colours,
                      const std::vector<uint8_t>& second_attributes);

// The grid's class that gives its i elements an attribute's colours.
std::string SecondClass(uint8_t attribute);

// A TrueType font as a data URL.
std::string FontDataUrl(const std::vector<uint8_t>& font);

// The class that gives a selected link its colours.
std::string SelectedClass(uint8_t colour);

}  // namespace leafwell

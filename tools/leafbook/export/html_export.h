// leafbook export html: a book as plain web pages that need no script.
// Each page is its 80 x 25 screen in real text (a pre element of class
// "screen", in a font made from the PC's glyphs and the CGA colours), its
// links anchors over their cells, and beside it, for screen readers and
// print, the page's text and its links as a list in link order. The book is
// named by its first page's title. The one file holds everything it needs;
// the folder's pages share one style sheet and one font file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "tools/leafbook/render/page_capture.h"

namespace leafwell {

struct HtmlBook {
  std::vector<std::string> page_titles;  // UTF-8, one per page
  std::vector<int> index;                // pages (1-based) in the index's order
  std::vector<CapturedPage> pages;
  std::vector<uint8_t> font;  // a TrueType font of the PC's glyphs in the code page
  const CodePage* code_page = &CodePage437();  // of the cells' bytes
  std::string lang = "en";                     // the text's language, as an HTML lang value
};

// The whole book as one document: the index, then page N as the element
// with id page-N; a link to page M is an anchor with href "#page-M".
std::string HtmlDocument(const HtmlBook& book);

// One document per page (page-N.html, links to page-M.html), the index
// (index.html), the style sheet they share (kFolderStyle) and its font
// (kFolderFont), each handed to write with its file name as it is made, so
// that a large book is never held whole; false as soon as write fails.
inline constexpr char kFolderStyle[] = "leafwell.css";
inline constexpr char kFolderFont[] = "leafwell-pc.ttf";
using FileWriter = std::function<bool(const std::string& name, const std::string& text)>;
bool HtmlFolder(const HtmlBook& book, const FileWriter& write);

// Whether text can stand as an HTML lang value (letters, digits and
// hyphens, as "en" or "pt-BR").
bool IsLanguageTag(const std::string& text);

}  // namespace leafwell

// leafbook export web: a book as one HTML page that runs the real viewer in
// the browser. The page is the web viewer's page (leafwell-web.html, built
// by the web preset) with the book, the 8x16 font and the CGA palette filled
// in; only the book travels, never the program part in front of it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/leafbook/render/psf_font.h"

namespace leafwell {

// The book bytes that travel. A book that can be moved goes alone, its
// positions counted from its header; one too damaged to move goes as it
// lies from its header on (from its trailer, where no header stands at the
// trailer's position), with the count of bytes in front of it, which the
// page fills with zeros. Nothing when the file carries no trailer.
struct TravellingBook {
  std::vector<uint8_t> bytes;
  uint64_t offset = 0;  // zero bytes in front of bytes
  std::string damage;   // why the book could not be moved; empty when it was
};
bool CutBook(std::span<const uint8_t> file, TravellingBook& book, std::string& error);

struct WebPageParts {
  std::string viewer_page;  // leafwell-web.html
  TravellingBook book;
  ScreenFont font;
  uint8_t mouse_switch = 1;
  // The screen the viewer opens on (FirstScreen), which the page draws
  // before the viewer has started; none for a book the viewer rejects.
  std::vector<uint16_t> first_screen;
};

// The 2000 cells the viewer shows once it waits for its first key, run over
// the bytes that travel, as the page will run it; empty when it rejects them.
std::vector<uint16_t> FirstScreen(const TravellingBook& book);

// The page, or false with a reason (a viewer page without its book slot).
bool ComposeWebPage(const WebPageParts& parts, std::string& html, std::string& error);

// Gzip bytes through zlib, as the browser's DecompressionStream reads them.
std::vector<uint8_t> Gzip(std::span<const uint8_t> bytes);

}  // namespace leafwell

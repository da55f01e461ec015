#include "tools/leafbook/export/web_export.h"

#include <zlib.h>

#include <filesystem>

#include "book/records.h"
#include "tools/leafbook/export/base64.h"
#include "tools/leafbook/program/relocate.h"
#include "tools/leafbook/program/viewer_program.h"
#include "tools/leafbook/render/png_image.h"
#include "tools/leafbook/render/screen_capture.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

// The viewer page's empty slots: what the first screen needs (the font, the
// palette, the screen itself), and the book.
constexpr char kFirstSlot[] = R"(<script type="application/json" id="leafwell-first">{}</script>)";
constexpr char kBookSlot[] = R"(<script type="application/json" id="leafwell-book">{}</script>)";

// Where the slot stands in the page, once; npos when it is not there once.
size_t FindSlot(const std::string& page, const char* slot) {
  const size_t at = page.find(slot);
  if (at == std::string::npos || page.find(slot, at + 1) != std::string::npos) {
    return std::string::npos;
  }
  return at;
}

}  // namespace

std::vector<uint8_t> Gzip(std::span<const uint8_t> bytes) {
  z_stream stream{};
  // 15 window bits, plus 16 for the gzip wrapper.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

bool CutBook(std::span<const uint8_t> file, TravellingBook& book, std::string& error) {
  if (file.size() < kTrailerSize ||
      DecodeTrailer(file.data() + file.size() - kTrailerSize).magic != kTrailerMagic) {
    error = "no book: the file does not end with a book trailer";
    return false;
  }
  book = TravellingBook{};
  std::string damage;
  if (RelocateBook(file, {}, book.bytes, damage)) return true;
  book.damage = damage;
  // Where no header stands at the trailer's position (past the end, inside
  // the program part: at 0, say) the viewer rejects the file on its magic
  // numbers alone, so the trailer alone travels; else the book goes from
  // its header on.
  const uint64_t trailer = file.size() - kTrailerSize;
  const uint32_t header = DecodeTrailer(file.data() + trailer).header_position;
  const bool header_there = uint64_t{header} + kHeaderSize <= file.size() &&
                            DecodeHeader(file.data() + header).magic == kHeaderMagic;
  const uint64_t cut = header_there ? header : trailer;
  book.offset = cut;
  book.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(cut), file.end());
  return true;
}

std::vector<uint16_t> FirstScreen(const TravellingBook& book) {
  std::vector<uint8_t> file(book.offset, 0);
  file.insert(file.end(), book.bytes.begin(), book.bytes.end());
  std::vector<uint16_t> cells;
  std::string error;
  if (!CaptureScreen(file, {}, cells, error)) return {};
  return cells;
}

bool ComposeWebPage(const WebPageParts& parts, std::string& html, std::string& error) {
  if (FindSlot(parts.viewer_page, kFirstSlot) == std::string::npos ||
      FindSlot(parts.viewer_page, kBookSlot) == std::string::npos) {
    error = "not a Leafwell web viewer page: it must hold the empty slots once each";
    return false;
  }
  std::vector<uint8_t> glyphs;
  for (const auto& glyph : parts.font.glyphs)
    glyphs.insert(glyphs.end(), glyph.begin(), glyph.end());
  std::string palette;
  for (int colour = 0; colour < 16; ++colour) {
    if (colour > 0) palette += ',';
    palette += std::to_string(CgaColour(colour));
  }
  // The first screen's cells, little-endian; the font and these unpacked,
  // so the page draws them at once, before it unpacks anything.
  std::vector<uint8_t> cells;
  for (const uint16_t cell : parts.first_screen) {
    cells.push_back(static_cast<uint8_t>(cell));
    cells.push_back(static_cast<uint8_t>(cell >> 8));
  }
  // Only digits, letters, '+', '/' and '=' go in, so nothing here can end
  // the script element or break out of the JSON.
  const std::string first = R"(<script type="application/json" id="leafwell-first">{"font":")" +
                            Base64(glyphs) + R"(","first":")" + Base64(cells) + R"(","palette":[)" +
                            palette + "]}</script>";
  const std::string book = R"(<script type="application/json" id="leafwell-book">{"book":")" +
                           Base64(Gzip(parts.book.bytes)) + R"(","offset":)" +
                           std::to_string(parts.book.offset) + R"(,"mouse":)" +
                           std::to_string(parts.mouse_switch) + "}</script>";
  html = parts.viewer_page;
  html.replace(FindSlot(html, kFirstSlot), sizeof kFirstSlot - 1, first);
  html.replace(FindSlot(html, kBookSlot), sizeof kBookSlot - 1, book);
  return true;
}

}  // namespace leafwell

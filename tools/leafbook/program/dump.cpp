#include "tools/leafbook/program/dump.h"

#include <cstdio>
#include <string>

#include "codepage/text.h"
#include "tools/leafbook/source/colours.h"

namespace leafwell {
namespace {

std::string Hex(unsigned value, int digits = 2) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*XH", digits, value);
  return text;
}

std::string Region(const BookRegion& region) {
  return std::to_string(region.start) + ".." + std::to_string(region.end);
}

std::string FrameText(int16_t style) {
  const int magnitude = style < 0 ? -style : style;
  static const char* kNames[] = {"", "single", "double", "double-horizontal", "double-vertical"};
  std::string text =
      magnitude >= 1 && magnitude <= 4 ? kNames[magnitude] : "character " + Hex(magnitude & 0xFF);
  return text + (style < 0 ? " with shadow" : "") + " (" + std::to_string(style) + ")";
}

std::string Colour(uint8_t value) { return Hex(value) + " " + AttributeText(value); }

// The string as JSON: bytes of the code page shown as UTF-8, controls
// escaped.
std::string JsonString(const CodePage& code_page, const std::string& bytes) {
  std::string out = "\"";
  for (char c : ToUtf8(code_page, bytes)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<uint8_t>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonRegion(const BookRegion& region) {
  return "{\"start\": " + std::to_string(region.start) +
         ", \"end\": " + std::to_string(region.end) + "}";
}

}  // namespace

void DumpText(const RawBook& book, std::ostream& out) {
  const BookHeader& h = book.header;
  const BookRegions& r = book.regions;
  const uint16_t number = BookCodePage(book.trailer.code_page);
  const CodePage& code_page = ShownCodePage(number);
  const auto Utf8 = [&code_page](const std::string& bytes) { return ToUtf8(code_page, bytes); };
  out << "file: " << book.file_size << " bytes\n";
  out << "trailer at " << Region(r.trailer) << ": header position " << book.trailer.header_position
      << ", word at 6: " << book.trailer.code_page << "\n";
  out << "code page: " << number;
  if (FindCodePage(number) == nullptr) {
    out << ", which leafbook does not know: texts shown as code page 437";
  } else {
    out << " (" << code_page.script << ")";
  }
  out << "\n";
  out << "header at " << Region(r.header) << ":\n";
  out << "  signature: \""
      << Utf8(std::string(reinterpret_cast<const char*>(h.signature), kSignatureSize - 1))
      << "\" + " << Hex(h.signature[kSignatureSize - 1]) << "\n";
  out << "  word at 44: " << h.version << "\n";
  out << "  pages: " << h.page_count << ", links: " << h.link_count
      << ", emphasis marker: " << Hex(h.emphasis_marker) << "\n";
  out << "  title order at " << Region(r.title_order) << ", page index at " << Region(r.page_index)
      << ", link table at " << Region(r.link_table) << "\n";
  out << "page blocks at " << Region(r.page_blocks) << ", titles at " << Region(r.titles)
      << ", link texts at " << Region(r.link_texts) << "\n";
  for (size_t p = 0; p < book.pages.size(); ++p) {
    const RawPage& page = book.pages[p];
    const PageRecord& rec = page.record;
    out << "\npage " << p + 1 << " \"" << Utf8(page.title) << "\"\n";
    out << "  block at " << Region(page.block) << ", title at " << Region(page.title_region)
        << "\n";
    out << "  window: top " << +page.top() << ", left " << +page.left() << ", " << +page.rows()
        << " rows x " << +page.columns() << " columns\n";
    out << "  frame: " << FrameText(rec.frame_style) << "\n";
    out << "  colours: frame " << Colour(rec.frame_colour) << ", text " << Colour(rec.text_colour)
        << ", emphasis " << Colour(rec.emphasis_colour) << ", link " << Colour(rec.link_colour)
        << "\n";
    out << "  next page: " << (rec.next_page_flag ? "yes" : "no") << ", links: " << +rec.link_count
        << "\n";
    for (size_t i = 0; i < page.links.size(); ++i) {
      const PageLinkRecord& link = page.links[i];
      out << "  link " << i + 1 << ": row " << (link.packed_position >> 8) << ", column "
          << (link.packed_position & 0xFF) << ", global link " << link.link_number;
      if (link.link_number >= 1 && link.link_number <= book.links.size()) {
        const RawLink& global = book.links[link.link_number - 1];
        out << " -> page " << global.record.target_page << " \"" << Utf8(global.text) << "\"";
      }
      out << "\n";
    }
    for (size_t row = 0; row < page.lines.size(); ++row) {
      out << "  row " << row + 1 << " (" << +page.line_lengths[row] << " coded bytes): \""
          << Utf8(page.lines[row]) << "\"\n";
    }
  }
  out << "\nlinks:\n";
  for (size_t n = 0; n < book.links.size(); ++n) {
    const RawLink& link = book.links[n];
    out << "  " << n + 1 << ": page " << link.record.target_page << ", text at "
        << Region(link.text_region) << " \"" << Utf8(link.text) << "\"\n";
  }
  out << "\ntitles in order:";
  for (uint16_t page : book.title_order) out << ' ' << page + 1;
  out << "\n";
  for (const BookProblem& problem : book.problems) {
    out << "problem at byte " << problem.offset << ": " << problem.message << "\n";
  }
}

void DumpJson(const RawBook& book, std::ostream& out) {
  const BookHeader& h = book.header;
  const BookRegions& r = book.regions;
  const uint16_t number = BookCodePage(book.trailer.code_page);
  const CodePage& code_page = ShownCodePage(number);
  const auto Json = [&code_page](const std::string& bytes) { return JsonString(code_page, bytes); };
  out << "{\n  \"file_size\": " << book.file_size << ",\n";
  out << "  \"trailer\": {\"header_position\": " << book.trailer.header_position
      << ", \"word_at_6\": " << book.trailer.code_page << ", \"code_page\": " << number
      << ", \"code_page_known\": " << (FindCodePage(number) ? "true" : "false") << "},\n";
  out << "  \"header\": {\"signature\": "
      << Json(std::string(reinterpret_cast<const char*>(h.signature), kSignatureSize))
      << ", \"word_at_44\": " << h.version << ", \"page_count\": " << h.page_count
      << ", \"link_count\": " << h.link_count
      << ", \"title_order_position\": " << h.title_order_position
      << ", \"page_index_position\": " << h.page_index_position
      << ", \"link_table_position\": " << h.link_table_position
      << ", \"emphasis_marker\": " << +h.emphasis_marker << "},\n";
  out << "  \"regions\": {\"header\": " << JsonRegion(r.header)
      << ", \"page_blocks\": " << JsonRegion(r.page_blocks)
      << ", \"titles\": " << JsonRegion(r.titles)
      << ", \"title_order\": " << JsonRegion(r.title_order)
      << ", \"page_index\": " << JsonRegion(r.page_index)
      << ", \"link_texts\": " << JsonRegion(r.link_texts)
      << ", \"link_table\": " << JsonRegion(r.link_table)
      << ", \"trailer\": " << JsonRegion(r.trailer) << "},\n";
  out << "  \"pages\": [";
  for (size_t p = 0; p < book.pages.size(); ++p) {
    const RawPage& page = book.pages[p];
    const PageRecord& rec = page.record;
    out << (p ? "," : "") << "\n    {\"number\": " << p + 1 << ", \"title\": " << Json(page.title)
        << ", \"block\": " << JsonRegion(page.block) << ", \"top\": " << +page.top()
        << ", \"left\": " << +page.left() << ", \"rows\": " << +page.rows()
        << ", \"columns\": " << +page.columns() << ", \"frame_style\": " << rec.frame_style
        << ", \"frame_colour\": " << +rec.frame_colour << ", \"text_colour\": " << +rec.text_colour
        << ", \"emphasis_colour\": " << +rec.emphasis_colour
        << ", \"link_colour\": " << +rec.link_colour << ", \"link_count\": " << +rec.link_count
        << ", \"next_page\": " << +rec.next_page_flag << ",\n     \"links\": [";
    for (size_t i = 0; i < page.links.size(); ++i) {
      out << (i ? ", " : "") << "{\"row\": " << (page.links[i].packed_position >> 8)
          << ", \"column\": " << (page.links[i].packed_position & 0xFF)
          << ", \"link\": " << page.links[i].link_number << "}";
    }
    out << "],\n     \"rows\": [";
    for (size_t row = 0; row < page.lines.size(); ++row) {
      out << (row ? ", " : "") << Json(page.lines[row]);
    }
    out << "]}";
  }
  out << "\n  ],\n  \"links\": [";
  for (size_t n = 0; n < book.links.size(); ++n) {
    const RawLink& link = book.links[n];
    out << (n ? "," : "") << "\n    {\"number\": " << n + 1
        << ", \"target_page\": " << link.record.target_page << ", \"text\": " << Json(link.text)
        << ", \"text_position\": " << link.record.text_position << "}";
  }
  out << "\n  ],\n  \"title_order\": [";
  for (size_t k = 0; k < book.title_order.size(); ++k) {
    out << (k ? ", " : "") << book.title_order[k] + 1;
  }
  out << "],\n  \"problems\": [";
  for (size_t k = 0; k < book.problems.size(); ++k) {
    out << (k ? ", " : "") << "{\"offset\": " << book.problems[k].offset
        << ", \"message\": " << Json(book.problems[k].message) << "}";
  }
  out << "]\n}\n";
}

}  // namespace leafwell

// The TrueType tables a browser needs of a font (cmap, glyf, head, hhea,
// hmtx, loca, maxp, name, OS/2, post), written big-endian with their
// checksums. Outlines are traced around the lit pixels of each glyph.
#include "tools/leafbook/export/truetype_font.h"

#include <algorithm>
#include <map>
#include <utility>

namespace leafwell {
namespace {

// The baseline lies this many pixel rows below the glyph's top.
constexpr int kBaselineRow = 12;
constexpr int kAscender = kBaselineRow * kUnitsPerPixel;
constexpr int kDescender = kAscender - kUnitsPerEm;
constexpr uint16_t kGlyphCount = 257;  // .notdef, then one per byte

class Bytes {
 public:
  void U8(uint32_t value) { data_.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value >> 8);
    U8(value);
  }
  void U32(uint32_t value) {
    U16(value >> 16);
    U16(value);
  }
  void Tag(const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(tag[i]));
  }
  void Zeros(size_t count) { data_.insert(data_.end(), count, 0); }
  void PadTo4() { Zeros((4 - data_.size() % 4) % 4); }
  void Append(const std::vector<uint8_t>& more) {
    data_.insert(data_.end(), more.begin(), more.end());
  }
  void Put32At(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
  size_t size() const { return data_.size(); }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

uint32_t Checksum(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < bytes.size() ? bytes[i + k] : 0);
    sum += word;
  }
  return sum;
}

struct Box {
  int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

struct Glyphs {
  std::vector<uint8_t> glyf;
  std::vector<uint32_t> loca;  // kGlyphCount + 1 offsets
  std::vector<Box> boxes;      // kGlyphCount, empty glyphs all zero
  Box all;                     // the union of the non-empty boxes
  uint16_t max_points = 0, max_contours = 0;
};

Glyphs EncodeGlyphs(const ScreenFont& font) {
  Glyphs out;
  Bytes glyf;
  bool any = false;
  out.boxes.resize(kGlyphCount);
  out.loca = {0, 0};  // .notdef is empty
  for (int byte = 0; byte < 256; ++byte) {
    const GlyphContours contours = TraceGlyph(font.glyphs[static_cast<size_t>(byte)]);
    if (!contours.empty()) {
      Box box{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
      uint16_t points = 0;
      for (const auto& contour : contours) {
        for (const GlyphPoint& p : contour) {
          box.x_min = std::min(box.x_min, p.x);
          box.y_min = std::min(box.y_min, p.y);
          box.x_max = std::max(box.x_max, p.x);
          box.y_max = std::max(box.y_max, p.y);
        }
        points = static_cast<uint16_t>(points + contour.size());
      }
      out.boxes[static_cast<size_t>(byte) + 1] = box;
      out.max_points = std::max(out.max_points, points);
      out.max_contours = std::max(out.max_contours, static_cast<uint16_t>(contours.size()));
      if (!any) out.all = box;
      out.all = {std::min(out.all.x_min, box.x_min), std::min(out.all.y_min, box.y_min),
                 std::max(out.all.x_max, box.x_max), std::max(out.all.y_max, box.y_max)};
      any = true;

      glyf.U16(static_cast<uint16_t>(contours.size()));
      glyf.U16(static_cast<uint16_t>(box.x_min));
      glyf.U16(static_cast<uint16_t>(box.y_min));
      glyf.U16(static_cast<uint16_t>(box.x_max));
      glyf.U16(static_cast<uint16_t>(box.y_max));
      uint16_t end = 0;
      for (const auto& contour : contours) {
        end = static_cast<uint16_t>(end + contour.size());
        glyf.U16(end - 1u);
      }
      glyf.U16(0);  // no instructions
      constexpr uint8_t kOnCurve = 0x01;
      for (uint16_t i = 0; i < points; ++i) glyf.U8(kOnCurve);
      // Coordinates as 16-bit steps from the previous point, x then y.
      for (int axis = 0; axis < 2; ++axis) {
        int16_t last = 0;
        for (const auto& contour : contours) {
          for (const GlyphPoint& p : contour) {
            const int16_t value = axis == 0 ? p.x : p.y;
            glyf.U16(static_cast<uint16_t>(value - last));
            last = value;
          }
        }
      }
      glyf.PadTo4();
    }
    out.loca.push_back(static_cast<uint32_t>(glyf.size()));
  }
  out.glyf = glyf.data();
  return out;
}

// Format 4 of the Unicode map: runs of consecutive characters that map to
// consecutive glyphs share one segment.
std::vector<uint8_t> CmapTable(const CodePage& page) {
  std::vector<std::pair<uint16_t, uint16_t>> map;  // character, glyph
  for (int byte = 1; byte < 256; ++byte) {
    // A character two bytes show (a symbol the page also has as a letter)
    // maps to the byte text in the page is written with; none maps to a
    // byte without a character.
    const char32_t character = CodePageToUnicode(page, static_cast<uint8_t>(byte));
    if (CodePageFromUnicode(page, character) != byte) continue;
    map.emplace_back(static_cast<uint16_t>(character), static_cast<uint16_t>(byte + 1));
  }
  std::sort(map.begin(), map.end());
  struct Segment {
    uint16_t start, end, delta;
  };
  std::vector<Segment> segments;
  for (const auto& [character, glyph] : map) {
    const uint16_t delta = static_cast<uint16_t>(glyph - character);
    if (!segments.empty() && segments.back().end + 1 == character &&
        segments.back().delta == delta) {
      segments.back().end = character;
    } else {
      segments.push_back({character, character, delta});
    }
  }
  segments.push_back({0xFFFF, 0xFFFF, 1});  // the closing segment maps to .notdef

  const uint16_t count = static_cast<uint16_t>(segments.size());
  uint16_t power = 1, log = 0;
  while (power * 2 <= count) power = static_cast<uint16_t>(power * 2), ++log;
  Bytes sub;
  sub.U16(4);
  sub.U16(16 + 8u * count);
  sub.U16(0);  // language
  sub.U16(2u * count);
  sub.U16(2u * power);
  sub.U16(log);
  sub.U16(2u * count - 2u * power);
  for (const Segment& s : segments) sub.U16(s.end);
  sub.U16(0);
  for (const Segment& s : segments) sub.U16(s.start);
  for (const Segment& s : segments) sub.U16(s.delta);
  for (size_t i = 0; i < segments.size(); ++i) sub.U16(0);  // idRangeOffset

  Bytes cmap;
  cmap.U16(0);
  cmap.U16(1);
  cmap.U16(3);  // Windows, Unicode BMP
  cmap.U16(1);
  cmap.U32(12);
  cmap.Append(sub.data());
  return cmap.data();
}

std::vector<uint8_t> NameTable(const std::string& family) {
  const std::string postscript = [&] {
    std::string name;
    for (char c : family) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += c;
    }
    return name.empty() ? std::string("Font") : name;
  }();
  const std::pair<uint16_t, std::string> records[] = {
      {1, family}, {2, "Regular"},     {3, postscript + "-Regular"},
      {4, family}, {5, "Version 1.0"}, {6, postscript},
  };
  Bytes strings;
  Bytes table;
  table.U16(0);
  table.U16(std::size(records));
  table.U16(6 + 12 * std::size(records));
  for (const auto& [id, text] : records) {
    table.U16(3);  // Windows
    table.U16(1);  // Unicode BMP
    table.U16(0x0409);
    table.U16(id);
    table.U16(2u * static_cast<uint32_t>(text.size()));
    table.U16(static_cast<uint32_t>(strings.size()));
    // The names are ASCII, so each UTF-16 unit is the byte.
    for (char c : text) strings.U16(static_cast<uint8_t>(c) & 0x7Fu);
  }
  table.Append(strings.data());
  return table.data();
}

// What the font covers, in the OS/2 table's bits: Unicode ranges (Basic
// Latin and Latin-1 Supplement always, and the page's script) and the code
// pages, Windows's and the PC's.
struct Coverage {
  unsigned number;
  uint32_t unicode, windows_pages, pc_pages;
};
constexpr Coverage kCoverage[] = {
    {437, 0x003, 1u << 0, 1u << 31}, {850, 0x003, 1u << 0, 1u << 30},
    {852, 0x007, 1u << 1, 1u << 26}, {857, 0x007, 1u << 4, 1u << 24},
    {866, 0x203, 1u << 2, 1u << 17}, {737, 0x083, 1u << 3, 1u << 28},
};

std::vector<uint8_t> Os2Table(const CodePage& page) {
  Coverage coverage = kCoverage[0];
  for (const Coverage& c : kCoverage) {
    if (c.number == page.number) coverage = c;
  }
  Bytes os2;
  os2.U16(4);                    // version
  os2.U16(kAdvanceWidth);        // xAvgCharWidth
  os2.U16(400);                  // usWeightClass: regular
  os2.U16(5);                    // usWidthClass: medium
  os2.U16(0);                    // fsType: installable
  for (int i = 0; i < 8; ++i) {  // sub- and superscript sizes and offsets
    os2.U16(i % 4 < 2 ? kUnitsPerEm / 2 : 0);
  }
  os2.U16(kUnitsPerPixel);      // yStrikeoutSize
  os2.U16(4 * kUnitsPerPixel);  // yStrikeoutPosition
  os2.U16(0);                   // sFamilyClass
  // PANOSE: text and display, monospaced proportion.
  const uint8_t panose[10] = {2, 0, 0, 0, 0, 9, 0, 0, 0, 0};
  for (uint8_t b : panose) os2.U8(b);
  os2.U32(coverage.unicode);
  os2.U32(0);
  os2.U32(0);
  os2.U32(0);
  os2.Tag("NONE");
  os2.U16(0x00C0);  // fsSelection: regular, typographic metrics for the line
  uint32_t first = 0xFFFF, last = 0;
  for (int byte = 1; byte < 256; ++byte) {
    const uint32_t character = CodePageToUnicode(page, static_cast<uint8_t>(byte));
    if (character == 0xFFFD) continue;
    first = std::min(first, character);
    last = std::max(last, character);
  }
  os2.U16(first);
  os2.U16(last);
  os2.U16(kAscender);
  os2.U16(static_cast<uint16_t>(kDescender));
  os2.U16(0);  // sTypoLineGap
  os2.U16(kAscender);
  os2.U16(-kDescender);
  os2.U32(coverage.windows_pages);
  os2.U32(coverage.pc_pages);
  os2.U16(7 * kUnitsPerPixel);   // sxHeight
  os2.U16(10 * kUnitsPerPixel);  // sCapHeight
  os2.U16(0);                    // usDefaultChar
  os2.U16(0x20);                 // usBreakChar
  os2.U16(1);                    // usMaxContext
  return os2.data();
}

}  // namespace

GlyphContours TraceGlyph(const std::array<uint8_t, kGlyphHeight>& rows) {
  using Vertex = std::pair<int, int>;  // pixel corner: column, row from the top
  // The clockwise edges of every lit pixel; an edge two lit pixels share
  // cancels out, so only the boundary is left.
  std::map<std::pair<Vertex, Vertex>, bool> edges;
  auto add = [&](Vertex from, Vertex to) {
    const auto reverse = edges.find({to, from});
    if (reverse != edges.end()) {
      edges.erase(reverse);
    } else {
      edges[{from, to}] = false;
    }
  };
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if (!(rows[static_cast<size_t>(y)] & (0x80 >> x))) continue;
      add({x, y}, {x + 1, y});
      add({x + 1, y}, {x + 1, y + 1});
      add({x + 1, y + 1}, {x, y + 1});
      add({x, y + 1}, {x, y});
    }
  }
  std::multimap<Vertex, Vertex> outgoing;
  for (const auto& [edge, used] : edges) outgoing.emplace(edge.first, edge.second);

  GlyphContours contours;
  std::map<std::pair<Vertex, Vertex>, bool> taken;
  for (const auto& [edge, unused] : edges) {
    if (taken.count(edge)) continue;
    std::vector<Vertex> loop;
    Vertex from = edge.first, to = edge.second;
    for (;;) {
      taken[{from, to}] = true;
      loop.push_back(from);
      if (to == edge.first) break;
      // Where pixels touch only at a corner, two edges leave it: take the
      // right turn, so diagonal neighbours get outlines of their own.
      const int dx = to.first - from.first, dy = to.second - from.second;
      const Vertex right_turn{to.first - dy, to.second + dx};
      Vertex next{};
      bool found = false;
      for (auto [it, end] = outgoing.equal_range(to); it != end; ++it) {
        if (taken.count({to, it->second})) continue;
        if (!found || it->second == right_turn) next = it->second;
        found = true;
      }
      if (!found) break;  // cannot happen: every boundary vertex has an edge out
      from = to;
      to = next;
    }
    // Keep only the corners.
    std::vector<GlyphPoint> contour;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
      const Vertex& before = loop[(i + n - 1) % n];
      const Vertex& at = loop[i];
      const Vertex& after = loop[(i + 1) % n];
      const bool straight = (before.first == at.first && at.first == after.first) ||
                            (before.second == at.second && at.second == after.second);
      if (straight) continue;
      contour.push_back({static_cast<int16_t>(at.first * kUnitsPerPixel),
                         static_cast<int16_t>((kBaselineRow - at.second) * kUnitsPerPixel)});
    }
    contours.push_back(std::move(contour));
  }
  return contours;
}

std::vector<uint8_t> BuildTrueTypeFont(const ScreenFont& font, const CodePage& page,
                                       const std::string& family) {
  const Glyphs glyphs = EncodeGlyphs(font);

  Bytes head;
  head.U32(0x00010000);
  head.U32(0x00010000);  // fontRevision
  head.U32(0);           // checkSumAdjustment, filled in at the end
  head.U32(0x5F0F3CF5);
  head.U16(0x000B);  // baseline at y 0, left side bearing at x 0, integer scaling
  head.U16(kUnitsPerEm);
  head.Zeros(16);  // created and modified: unknown
  head.U16(static_cast<uint16_t>(glyphs.all.x_min));
  head.U16(static_cast<uint16_t>(glyphs.all.y_min));
  head.U16(static_cast<uint16_t>(glyphs.all.x_max));
  head.U16(static_cast<uint16_t>(glyphs.all.y_max));
  head.U16(0);  // macStyle
  head.U16(8);  // lowestRecPPEM
  head.U16(2);  // fontDirectionHint
  head.U16(1);  // long loca offsets
  head.U16(0);

  int16_t min_right = INT16_MAX;
  for (size_t g = 1; g < glyphs.boxes.size(); ++g) {
    if (glyphs.loca[g] == glyphs.loca[g + 1]) continue;
    min_right = std::min(min_right, static_cast<int16_t>(kAdvanceWidth - glyphs.boxes[g].x_max));
  }
  Bytes hhea;
  hhea.U32(0x00010000);
  hhea.U16(kAscender);
  hhea.U16(static_cast<uint16_t>(kDescender));
  hhea.U16(0);  // lineGap
  hhea.U16(kAdvanceWidth);
  hhea.U16(static_cast<uint16_t>(glyphs.all.x_min));
  hhea.U16(static_cast<uint16_t>(min_right == INT16_MAX ? 0 : min_right));
  hhea.U16(static_cast<uint16_t>(glyphs.all.x_max));
  hhea.U16(1);  // caret: upright
  hhea.U16(0);
  hhea.U16(0);
  hhea.Zeros(8);
  hhea.U16(0);
  hhea.U16(kGlyphCount);  // every glyph its own metrics

  Bytes hmtx;
  for (const Box& box : glyphs.boxes) {
    hmtx.U16(kAdvanceWidth);
    hmtx.U16(static_cast<uint16_t>(box.x_min));
  }

  Bytes loca;
  for (uint32_t offset : glyphs.loca) loca.U32(offset);

  Bytes maxp;
  maxp.U32(0x00010000);
  maxp.U16(kGlyphCount);
  maxp.U16(glyphs.max_points);
  maxp.U16(glyphs.max_contours);
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);  // maxZones
  maxp.Zeros(16);

  Bytes post;
  post.U32(0x00030000);  // no glyph names
  post.U32(0);           // italicAngle
  post.U16(static_cast<uint16_t>(-2 * kUnitsPerPixel));
  post.U16(kUnitsPerPixel);
  post.U32(1);  // isFixedPitch
  post.Zeros(16);

  // In tag order, as the table directory must list them.
  const std::pair<const char*, std::vector<uint8_t>> tables[] = {
      {"OS/2", Os2Table(page)}, {"cmap", CmapTable(page)}, {"glyf", glyphs.glyf},
      {"head", head.data()},    {"hhea", hhea.data()},     {"hmtx", hmtx.data()},
      {"loca", loca.data()},    {"maxp", maxp.data()},     {"name", NameTable(family)},
      {"post", post.data()},
  };
  const uint16_t count = std::size(tables);
  uint16_t power = 1, log = 0;
  while (power * 2 <= count) power = static_cast<uint16_t>(power * 2), ++log;
  Bytes file;
  file.U32(0x00010000);
  file.U16(count);
  file.U16(16u * power);
  file.U16(log);
  file.U16(16u * count - 16u * power);
  size_t offset = 12 + 16 * static_cast<size_t>(count);
  size_t head_offset = 0;
  for (const auto& [tag, bytes] : tables) {
    for (int i = 0; i < 4; ++i) file.U8(static_cast<uint8_t>(tag[i]));
    file.U32(Checksum(bytes));
    file.U32(static_cast<uint32_t>(offset));
    file.U32(static_cast<uint32_t>(bytes.size()));
    if (std::string(tag) == "head") head_offset = offset;
    offset += (bytes.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, bytes] : tables) {
    file.Append(bytes);
    file.PadTo4();
  }
  file.Put32At(head_offset + 8, 0xB1B0AFBA - Checksum(file.data()));
  return file.data();
}

}  // namespace leafwell

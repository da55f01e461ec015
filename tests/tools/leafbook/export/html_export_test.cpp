// export html without a browser: the glyph outlines and the font file they
// go into, the index order, and the shape tools rely on (page-N, a screen of
// 25 lines of 80 characters, links to #page-M or page-M.html).
#include "tools/leafbook/export/html_export.h"

#include <gtest/gtest.h>

#include <regex>

#include "leafbook_test_support.h"
#include "tools/leafbook/export/base64.h"
#include "tools/leafbook/export/html_book.h"
#include "tools/leafbook/export/truetype_font.h"
#include "tools/leafbook/render/builtin_font.h"

namespace leafwell {
namespace {

using Rows = std::array<uint8_t, kGlyphHeight>;

// Twice the signed area (shoelace): negative for a clockwise contour.
long TwiceArea(const std::vector<GlyphPoint>& contour) {
  long sum = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const GlyphPoint& a = contour[i];
    const GlyphPoint& b = contour[(i + 1) % contour.size()];
    sum += long{a.x} * b.y - long{b.x} * a.y;
  }
  return sum;
}

int LitPixels(const Rows& rows) {
  int count = 0;
  for (uint8_t row : rows) count += __builtin_popcount(row);
  return count;
}

// Outlines that fill exactly the lit pixels: clockwise outer contours,
// counter-clockwise holes, only corners, points on the pixel grid.
void ExpectOutlinesFill(const Rows& rows, const GlyphContours& contours) {
  long area = 0;
  for (const auto& contour : contours) {
    ASSERT_GE(contour.size(), 4u);
    for (size_t i = 0; i < contour.size(); ++i) {
      const GlyphPoint& a = contour[(i + contour.size() - 1) % contour.size()];
      const GlyphPoint& b = contour[i];
      const GlyphPoint& c = contour[(i + 1) % contour.size()];
      EXPECT_EQ(b.x % kUnitsPerPixel, 0);
      EXPECT_EQ(b.y % kUnitsPerPixel, 0);
      EXPECT_TRUE(a.x == b.x || a.y == b.y) << "an edge that is not upright or level";
      EXPECT_FALSE((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y)) << "a straight point";
    }
    area += TwiceArea(contour);
  }
  EXPECT_EQ(-area / 2, long{LitPixels(rows)} * kUnitsPerPixel * kUnitsPerPixel);
}

TEST(HtmlFont, GlyphOutlines) {
  struct Case {
    const char* name;
    Rows rows;
    size_t contours;
    size_t holes;
  };
  Rows full{};
  full.fill(0xFF);
  const Case cases[] = {
      {"blank", {}, 0, 0},
      {"one pixel", {0x80}, 1, 0},
      {"a bar", {0, 0, 0xFF}, 1, 0},
      {"a ring", {0, 0xE0, 0xA0, 0xE0}, 2, 1},
      {"corners touching", {0x80, 0x40}, 2, 0},
      {"a checkerboard row pair", {0xAA, 0x55}, 8, 0},
      {"the whole cell", full, 1, 0},
      {"an L", {0x80, 0x80, 0xC0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GlyphContours contours = TraceGlyph(c.rows);
    EXPECT_EQ(contours.size(), c.contours);
    size_t holes = 0;
    for (const auto& contour : contours) holes += TwiceArea(contour) > 0;
    EXPECT_EQ(holes, c.holes);
    ExpectOutlinesFill(c.rows, contours);
  }
  const GlyphContours whole = TraceGlyph(full);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].size(), 4u);  // only the corners of the cell
}

TEST(HtmlFont, EveryGlyphOfTheBuiltInFont) {
  const ScreenFont& font = BuiltinFont(CodePage437());
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    ExpectOutlinesFill(font.glyphs[static_cast<size_t>(byte)],
                       TraceGlyph(font.glyphs[static_cast<size_t>(byte)]));
  }
}

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}
uint16_t Be16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
uint32_t Sum(const std::vector<uint8_t>& bytes, size_t at, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? bytes[at + i + k] : 0);
    sum += word;
  }
  return sum;
}

// The glyph the font's Unicode map gives a character (format 4).
uint16_t GlyphFor(const std::vector<uint8_t>& font, size_t cmap, uint16_t character) {
  const size_t sub = cmap + Be32(font, cmap + 8);
  const size_t segments = Be16(font, sub + 6) / 2u;
  const size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments;
  for (size_t s = 0; s < segments; ++s) {
    if (character <= Be16(font, ends + 2 * s)) {
      if (character < Be16(font, starts + 2 * s)) return 0;
      return static_cast<uint16_t>(character + Be16(font, deltas + 2 * s));
    }
  }
  return 0;
}

TEST(HtmlFont, TheFontFileHoldsItsTablesWhole) {
  ScreenFont font;
  font.glyphs[0xB0].fill(0xAA);  // light shade
  font.glyphs['A'] = {0, 0x18, 0x24, 0x42, 0x7E, 0x42, 0x42};
  const std::vector<uint8_t> file = BuildTrueTypeFont(font, CodePage437(), "Test Face");
  ASSERT_GE(file.size(), 12u);
  EXPECT_EQ(file.size() % 4, 0u);
  const uint16_t count = Be16(file, 4);
  std::map<std::string, std::pair<size_t, size_t>> tables;
  std::string last;
  for (uint16_t t = 0; t < count; ++t) {
    const size_t entry = 12 + 16u * t;
    const std::string tag(file.begin() + static_cast<long>(entry),
                          file.begin() + static_cast<long>(entry) + 4);
    EXPECT_LT(last, tag) << "tables out of order";
    last = tag;
    const size_t offset = Be32(file, entry + 8), length = Be32(file, entry + 12);
    ASSERT_LE(offset + length, file.size()) << tag;
    // The head table's sum is taken with its checksum adjustment as zero.
    const uint32_t adjustment = tag == "head" ? Be32(file, offset + 8) : 0;
    EXPECT_EQ(Sum(file, offset, length) - adjustment, Be32(file, entry + 4)) << tag;
    tables[tag] = {offset, length};
  }
  for (const char* tag :
       {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}) {
    EXPECT_EQ(tables.count(tag), 1u) << tag;
  }
  EXPECT_EQ(Sum(file, 0, file.size()), 0xB1B0AFBAu);  // the whole-file checksum

  const uint16_t glyphs = Be16(file, tables["maxp"].first + 4);
  EXPECT_EQ(glyphs, 257);
  EXPECT_EQ(tables["loca"].second, 4u * (glyphs + 1u));  // long offsets, one past the last
  EXPECT_EQ(tables["hmtx"].second, 4u * glyphs);
  EXPECT_EQ(Be16(file, tables["hhea"].first + 34), glyphs);
  const size_t loca = tables["loca"].first;
  EXPECT_EQ(Be32(file, loca + 4u * glyphs), tables["glyf"].second);
  // Ascent and descent make the em: lines of the font's size abut.
  const size_t hhea = tables["hhea"].first;
  EXPECT_EQ(Be16(file, hhea + 4) - static_cast<int16_t>(Be16(file, hhea + 6)), kUnitsPerEm);

  const size_t cmap = tables["cmap"].first;
  EXPECT_EQ(GlyphFor(file, cmap, 0x2591), 0xB0 + 1);  // ░
  EXPECT_EQ(GlyphFor(file, cmap, 'A'), 'A' + 1);
  EXPECT_EQ(GlyphFor(file, cmap, 0x263A), 2);  // ☺, byte 01h
  EXPECT_EQ(GlyphFor(file, cmap, 0x0100), 0);  // not in the code page
  // Drawn glyphs have outlines; a blank has none.
  auto glyph_size = [&](int g) {
    return Be32(file, loca + 4u * (g + 1)) - Be32(file, loca + 4u * g);
  };
  EXPECT_GT(glyph_size(0xB0 + 1), 0u);
  EXPECT_GT(glyph_size('A' + 1), 0u);
  EXPECT_EQ(glyph_size(' ' + 1), 0u);
}

// Another page's font maps that page's characters: each to the byte text in
// the page is written with, none to a byte without one.
TEST(HtmlFont, TheUnicodeMapFollowsTheCodePage) {
  const struct {
    unsigned page;
    char32_t character;
    int glyph;  // the byte + 1; 0 for none
  } cases[] = {
      {866, 0x0416, 0x86 + 1},  // Cyrillic capital zhe
      {866, 0x00C7, 0},         // C cedilla is 437's 80h, not this page's
      {737, 0x03C9, 0xE0 + 1},  // Greek small omega
      {850, 0x00A7, 0xF5 + 1},  // section sign: the letter byte, not 15h
      {857, 0x0131, 0x8D + 1},  // dotless i
      {857, 0xFFFD, 0},         // the bytes without a character
      {852, 0x2591, 0xB0 + 1},  // light shade, shared by every page
  };
  std::map<unsigned, std::vector<uint8_t>> files;
  for (const auto& c : cases) {
    const CodePage& page = *FindCodePage(c.page);
    std::vector<uint8_t>& file = files[c.page];
    if (file.empty()) file = BuildTrueTypeFont(BuiltinFont(page), page, "Test Face");
    size_t cmap = 0;
    for (uint16_t t = 0; t < Be16(file, 4); ++t) {
      const size_t entry = 12 + 16u * t;
      if (std::string(file.begin() + static_cast<long>(entry),
                      file.begin() + static_cast<long>(entry) + 4) == "cmap") {
        cmap = Be32(file, entry + 8);
      }
    }
    ASSERT_NE(cmap, 0u);
    EXPECT_EQ(GlyphFor(file, cmap, static_cast<uint16_t>(c.character)), c.glyph)
        << c.page << " U+" << std::hex << uint32_t{c.character};
  }
}

TEST(HtmlBook, IndexOrder) {
  struct Case {
    const char* name;
    std::vector<uint16_t> table;
    std::vector<std::string> titles;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"page 1 first, then by title", {2, 0, 1}, {"Zed", "Beta", "Alpha"}, {1, 3, 2}},
      {"numbers by value",
       {0, 3, 1, 2},
       {"Contents", "Env (10/25)", "Env (11/25)", "Env (2/25)"},
       {1, 4, 2, 3}},
      {"equal titles keep the table's order", {0, 2, 1}, {"A", "x", "X"}, {1, 3, 2}},
      {"entries beyond the book left out", {1, 9, 0}, {"b", "a"}, {1, 2}},
      {"a page listed twice comes once", {1, 1, 0}, {"b", "a"}, {1, 2}},
      {"pages the table misses follow their equals", {2, 0}, {"p", "q", "q", "q"}, {1, 3, 2, 4}},
      {"no table", {}, {"b", "a"}, {1, 2}},
      {"no pages", {}, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(IndexOrder(c.table, c.titles), c.order) << c.name;
}

TEST(HtmlBook, CompareTitles) {
  // a before b, and equal pairs.
  const std::pair<const char*, const char*> before[] = {
      {"Part 2", "Part 10"},
      {"(9/25)", "(10/25)"},
      {"apple", "Banana"},
      {"Apple", "banana"},
      {"x", "x1"},
      {"x 7 b", "x 7 c"},
      {"99999999999999999999", "100000000000000000000"},  // past any integer type
      {"v1.9", "v1.10"},
      {"Z", "\xC3\xA9"},  // bytes beyond ASCII by value
  };
  for (const auto& [a, b] : before) {
    EXPECT_LT(CompareTitles(a, b), 0) << a << " < " << b;
    EXPECT_GT(CompareTitles(b, a), 0) << b << " > " << a;
  }
  for (const auto& [a, b] : {std::pair{"x01", "x1"}, {"ABC", "abc"}, {"", ""}}) {
    EXPECT_EQ(CompareTitles(a, b), 0) << a << " = " << b;
  }
}

TEST(HtmlBook, Base64) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE", "//4="},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), text);
  }
}

// The screens of a document: each pre.screen's text with the tags taken out
// and the entities put back.
std::vector<std::string> Screens(const std::string& html) {
  std::vector<std::string> screens;
  const std::regex pre("<pre class=\"screen[^\"]*\"[^>]*>([\\s\\S]*?)</pre>");
  for (std::sregex_iterator it(html.begin(), html.end(), pre), end; it != end; ++it) {
    std::string text = std::regex_replace((*it)[1].str(), std::regex("<[^>]*>"), "");
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
      text = std::regex_replace(text, std::regex(entity), character);
    }
    screens.push_back(text);
  }
  return screens;
}

// Characters of UTF-8 text: every byte but the continuation bytes.
size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::vector<std::string> Hrefs(const std::string& html) {
  std::vector<std::string> hrefs;
  const std::regex href("href=\"([^\"]*)\"");
  for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) {
    hrefs.push_back((*it)[1].str());
  }
  return hrefs;
}

class HtmlShape : public ::testing::Test {
 protected:
  void SetUp() override {
    const Built built = BuildText(folder_,
                                  "@book signature Fish & <Chips>\n"
                                  "= Menu\nToday: [Cod](Cod \"fried\") or [Plaice](Plaice)\n@next\n"
                                  "= Cod \"fried\"\nCrisp. [Menu](Menu)\n"
                                  "= Plaice\nFlat.\n");
    ASSERT_TRUE(built.ok) << built.Messages();
    std::string error;
    ASSERT_TRUE(ReadHtmlBook(built.file, ScreenFont{}, false, book_, error)) << error;
  }
  ScratchFolder folder_;
  HtmlBook book_;
};

TEST_F(HtmlShape, OneFile) {
  const std::string html = HtmlDocument(book_);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_NE(html.find("<section class=\"page\" id=\"page-" + std::to_string(n) + "\""),
              std::string::npos);
  }
  const std::vector<std::string> screens = Screens(html);
  ASSERT_EQ(screens.size(), 3u);
  for (const std::string& screen : screens) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(screen.substr(start, end - start));
    }
    EXPECT_EQ(start, screen.size()) << "a line without its newline";
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string& line : lines) EXPECT_EQ(Characters(line), 80u) << line;
  }
  // Page 1's links: the grid's cells, the list, the down arrow to page 2.
  for (const std::string& href : Hrefs(html))
    EXPECT_TRUE(std::regex_match(href, std::regex("#page-[1-3]|#index"))) << href;
  // The two attributes of the most runs outside the links need no span: the
  // shade around the window is the grid's own, the window's text its
  // second (an i element).
  EXPECT_NE(html.find("<pre class=\"screen f7 b1 i1F\" aria-hidden=\"true\">\xE2\x96\x91"),
            std::string::npos);
  EXPECT_NE(html.find("<i>\xE2\x94\x8C"), std::string::npos);  // the frame's corner
  EXPECT_NE(html.find(".i1F i{color:#FFFFFF;background-color:#0000AA}"), std::string::npos);
  // Named by its first page, with its page count; the font inside, once.
  EXPECT_NE(html.find("<title>Menu</title>"), std::string::npos);
  EXPECT_NE(html.find("<h1>Menu</h1>\n<p class=\"count\">3 pages</p>"), std::string::npos);
  EXPECT_EQ(Count(html, "data:font/ttf;base64,"), 1u);
  EXPECT_NE(html.find(">Cod &quot;fried&quot;</a></li>"), std::string::npos);  // in the index
  EXPECT_NE(html.find("class=\"next\" href=\"#page-2\">Next page: Cod &quot;fried&quot;"),
            std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST_F(HtmlShape, Folder) {
  std::vector<std::pair<std::string, std::string>> files;
  ASSERT_TRUE(HtmlFolder(book_, [&](const std::string& name, const std::string& text) {
    files.emplace_back(name, text);
    return true;
  }));
  ASSERT_EQ(files.size(), 6u);
  // One style sheet and one font for every page.
  EXPECT_EQ(files[0].first, kFolderStyle);
  EXPECT_NE(files[0].second.find("src:url(leafwell-pc.ttf)"), std::string::npos);
  EXPECT_EQ(files[1].first, kFolderFont);
  EXPECT_EQ(files[1].second, std::string(book_.font.begin(), book_.font.end()));
  EXPECT_EQ(files[2].first, "index.html");
  EXPECT_NE(files[2].second.find("<p class=\"count\">3 pages</p>"), std::string::npos);
  for (size_t f = 2; f < files.size(); ++f) {
    const std::string& html = files[f].second;
    EXPECT_NE(html.find("<link rel=\"stylesheet\" href=\"leafwell.css\">"), std::string::npos);
    EXPECT_EQ(html.find("<style"), std::string::npos) << files[f].first;
    EXPECT_EQ(html.find("base64"), std::string::npos) << files[f].first;
  }
  for (int n = 1; n <= 3; ++n) {
    const auto& [name, html] = files[static_cast<size_t>(n) + 2];
    EXPECT_EQ(name, "page-" + std::to_string(n) + ".html");
    EXPECT_NE(html.find("id=\"page-" + std::to_string(n) + "\""), std::string::npos);
    EXPECT_EQ(Screens(html).size(), 1u);
    for (const std::string& href : Hrefs(html)) {
      EXPECT_TRUE(
          std::regex_match(href, std::regex("page-[1-3]\\.html|index\\.html|leafwell\\.css")))
          << href;
    }
  }
  EXPECT_NE(files[4].second.find("<title>Cod &quot;fried&quot;</title>"), std::string::npos);
  EXPECT_NE(files[3].second.find("<a class=\"l2\" href=\"page-3.html\">Plaice</a>"),
            std::string::npos);
}

TEST(HtmlExport, LanguageTags) {
  for (const char* good : {"en", "pt-BR", "de-CH-1901"}) EXPECT_TRUE(IsLanguageTag(good)) << good;
  for (const char* bad : {"", "en us", "-en", "en-", "e\"n", "<x>"}) {
    EXPECT_FALSE(IsLanguageTag(bad)) << bad;
  }
}

}  // namespace
}  // namespace leafwell

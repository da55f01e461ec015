#include "tools/leafbook/export/html_style.h"

#include <cstdio>

#include "tools/leafbook/export/base64.h"
#include "tools/leafbook/render/png_image.h"

namespace leafwell {
namespace {

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

// The page around the screens: light grey on black like the PC, its own
// text well above the contrast the guidelines ask for. A screen fills the
// window's width, or its height below a page's heading, but its columns
// stay at least 8 CSS pixels wide (16 pixel type): in a narrower window
// (a phone held upright) it scrolls sideways.
constexpr char kLayout[] = R"(html{background:#000;color:#AAA;color-scheme:dark}
body{margin:0 auto;padding:1rem;width:fit-content;max-width:100%;box-sizing:border-box;
font:1rem/1.5 system-ui,sans-serif}
h1,h2{font-size:1.1rem;color:#FFF;margin:1rem 0 .5rem}
a{color:#5FF}
.index ol{columns:2 16rem;padding-left:2.5rem}
.count{margin:0 0 1rem}
.page{position:relative;margin-bottom:2rem}
.screen{margin:0;white-space:pre;overflow:auto hidden;width:40em;max-width:100%;
font-family:"Leafwell PC",monospace;font-size:max(16px,min((100vw - 2rem)/40,(100vh - 6rem)/25));
line-height:1;
font-kerning:none;font-variant-ligatures:none;letter-spacing:0;tab-size:1}
.screen a{color:inherit;text-decoration:none;outline:none;cursor:pointer}
.reader,.links{position:absolute;top:0;left:0;width:1px;height:1px;overflow:hidden;
clip-path:inset(50%);white-space:nowrap}
.reader p{white-space:pre-wrap}
@media print{
html,body{background:#FFF;color:#000}
body{width:auto;font:11pt/1.4 serif}
h1,h2{color:#000}
a{color:#000}
.screen,.links,.top{display:none}
.reader{position:static;width:auto;height:auto;overflow:visible;clip-path:none;white-space:normal}
.reader p{font-family:monospace}
.page{break-before:page}
}
)";

}  // namespace

std::string SelectedClass(uint8_t colour) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string("s") + kDigits[colour >> 4] + kDigits[colour & 15];
}

std::string FontDataUrl(const std::vector<uint8_t>& font) {
  return "data:font/ttf;base64," + Base64(font);
}

std::string SecondClass(uint8_t attribute) { return "i" + SelectedClass(attribute).substr(1); }

std::string HtmlStyle(const std::string& font_url, int max_links,
                      const std::vector<uint8_t>& selected_colours,
                      const std::vector<uint8_t>& second_attributes) {
  std::string css = std::string("@font-face{font-family:\"") + kScreenFontFamily + "\";src:url(" +
                    font_url + ") format(\"truetype\");font-display:block}\n";
  css += kLayout;
  // Bit 7 of an attribute is taken as a bright background, as the PNG
  // pictures take it: a page that blinks could not be read.
  for (int c = 0; c < 16; ++c) {
    css += ".f" + std::to_string(c) + "{color:" + Hex(CgaColour(c)) + "}.b" + std::to_string(c) +
           "{background-color:" + Hex(CgaColour(c)) + "}\n";
  }
  css += ".screen i{font-style:normal}\n";
  for (uint8_t attribute : second_attributes) {
    css += '.' + SecondClass(attribute) + " i{color:" + Hex(CgaColour(attribute & 15)) +
           ";background-color:" + Hex(CgaColour(attribute >> 4)) + "}\n";
  }
  for (uint8_t colour : selected_colours) {
    css += '.' + SelectedClass(colour) + "{--sf:" + Hex(CgaColour(colour & 15)) +
           ";--sb:" + Hex(CgaColour(colour >> 4)) + "}\n";
  }
  const std::string selected = "{color:var(--sf);background-color:var(--sb)}\n";
  css += ".screen a:focus>span" + selected;
  // Focus on a link of the list shows on its cells, as the viewer shows the
  // selected link. Kept apart, so a browser without :has still has the rule
  // above.
  std::string list = ".page:has(.links .next:focus) .screen span.next";
  for (int i = 1; i <= max_links; ++i) {
    const std::string link = ".l" + std::to_string(i);
    list += ",\n.page:has(.links " + link + ":focus) .screen span" + link;
  }
  css += list + selected;
  return css;
}

}  // namespace leafwell

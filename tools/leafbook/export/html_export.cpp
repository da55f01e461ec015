#include "tools/leafbook/export/html_export.h"

#include <algorithm>
#include <functional>

#include "codepage/text.h"
#include "tools/leafbook/export/html_style.h"
#include "tools/leafbook/render/render_output.h"

namespace leafwell {
namespace {

constexpr int kArrow = -1;  // the owner of the down arrow's cell

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where a link to a page points: "#page-M" or "page-M.html".
using PageHref = std::function<std::string(int page)>;

struct Shape {
  PageHref href;
  int heading;  // the level of a page's heading
};

const std::string& TitleOf(const HtmlBook& book, int page) {
  static const std::string kNone;
  return page >= 1 && page <= static_cast<int>(book.page_titles.size())
             ? book.page_titles[static_cast<size_t>(page) - 1]
             : kNone;
}

std::string PageName(const HtmlBook& book, int page) {
  const std::string& title = TitleOf(book, page);
  return Trimmed(title).empty() ? "Page " + std::to_string(page) : title;
}

std::string CellText(const CodePage& code_page, const CapturedPage& page, const CellSpan& span) {
  std::string bytes;
  for (int c = span.first_column; c <= span.last_column; ++c) {
    bytes += static_cast<char>(
        page.cells[static_cast<size_t>(span.row - 1) * kScreenColumns + (c - 1)] & 0xFF);
  }
  return Trimmed(ToUtf8(code_page, bytes));
}

// A link's name in the list: its text on the screen, else where it leads.
std::string LinkName(const HtmlBook& book, const CapturedPage& page, const CapturedLink& link) {
  const std::string text =
      link.cells.on_screen() ? CellText(*book.code_page, page, link.cells) : "";
  return text.empty() ? PageName(book, link.target) : text;
}

// Which link (or the down arrow) each cell belongs to, the first to claim
// it, and every link whose cells hold it.
struct Claims {
  std::vector<int> owner;
  std::vector<std::string> marks;
};

Claims ClaimCells(const CapturedPage& page) {
  Claims claims{std::vector<int>(page.cells.size(), 0),
                std::vector<std::string>(page.cells.size())};
  auto claim = [&](const CellSpan& span, int who) {
    if (!span.on_screen()) return;
    for (int c = span.first_column; c <= span.last_column; ++c) {
      const size_t at = static_cast<size_t>(span.row - 1) * kScreenColumns + (c - 1);
      if (claims.owner[at] == 0) claims.owner[at] = who;
      claims.marks[at] += who == kArrow ? std::string(" next") : " l" + std::to_string(who);
    }
  };
  for (size_t i = 0; i < page.links.size(); ++i)
    claim(page.links[i].cells, static_cast<int>(i) + 1);
  if (page.next_page != 0) claim(page.arrow, kArrow);
  return claims;
}

// The two attributes of the most runs outside the links: the grid takes
// the first as its own and an i element stands for the second, so that
// their runs need no span of their own (a page is mostly these: the
// window's text and the shade around it). second is -1 where none is left.
struct PlainAttributes {
  uint8_t first = 0;
  int second = -1;
};

PlainAttributes Plain(const CapturedPage& page, const Claims& claims) {
  std::vector<int> uses(256, 0);
  auto plain = [&](size_t i) { return claims.owner[i] == 0 && claims.marks[i].empty(); };
  for (size_t i = 0; i < page.cells.size(); ++i) {
    const bool starts = i % kScreenColumns == 0 || !plain(i - 1) ||
                        (page.cells[i - 1] >> 8) != (page.cells[i] >> 8);
    if (plain(i) && starts) ++uses[page.cells[i] >> 8];
  }
  PlainAttributes result;
  result.first = static_cast<uint8_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
  uses[result.first] = 0;
  const auto second = std::max_element(uses.begin(), uses.end());
  if (*second > 0) result.second = static_cast<int>(second - uses.begin());
  return result;
}

std::string Colours(uint8_t attribute) {
  return "f" + std::to_string(attribute & 15) + " b" + std::to_string(attribute >> 4);
}

// The grid: 25 lines of 80 characters, each ended by a newline, runs of one
// attribute in a span (but those of the grid's own attribute and of its
// second, PlainAttributes), a link's cells (the first link to claim a cell
// keeps it) in an anchor that the list's links stand in for in the tab
// order. Each cell's span names every link whose cells hold it, as where two
// links share a margin cell the viewer shows it in the colours of the
// selected one.
std::string Screen(const CodePage& code_page, const CapturedPage& page, const Shape& shape) {
  const Claims claims = ClaimCells(page);
  const std::vector<int>& owner = claims.owner;
  const std::vector<std::string>& marks = claims.marks;
  const PlainAttributes plain = Plain(page, claims);
  const std::string selected = SelectedClass(page.selected_colour);
  std::string out =
      "<pre class=\"screen " + Colours(plain.first) +
      (plain.second >= 0 ? " " + SecondClass(static_cast<uint8_t>(plain.second)) : "") +
      "\" aria-hidden=\"true\">";
  for (int r = 0; r < kScreenRows; ++r) {
    const size_t row = static_cast<size_t>(r) * kScreenColumns;
    int c = 0;
    while (c < kScreenColumns) {
      const int who = owner[row + c];
      int end = c;
      while (end < kScreenColumns && owner[row + end] == who) ++end;
      if (who != 0) {
        const bool arrow = who == kArrow;
        const int target = arrow ? page.next_page : page.links[static_cast<size_t>(who) - 1].target;
        out += "<a href=\"" + shape.href(target) + "\" tabindex=\"-1\" class=\"" +
               (arrow ? std::string("next") : 'l' + std::to_string(who)) + " " + selected + "\">";
      }
      while (c < end) {
        const size_t first = row + c;
        const uint8_t attribute = page.cells[first] >> 8;
        std::string bytes;
        while (c < end && (page.cells[row + c] >> 8) == attribute &&
               marks[row + c] == marks[first]) {
          bytes += static_cast<char>(page.cells[row + c] & 0xFF);
          ++c;
        }
        const std::string text = Escape(ToUtf8(code_page, bytes));
        if (who != 0 || !marks[first].empty()) {
          out += "<span class=\"" + Colours(attribute) + marks[first] + "\">" + text + "</span>";
        } else if (attribute == plain.first) {
          out += text;
        } else if (attribute == plain.second) {
          out += "<i>" + text + "</i>";
        } else {
          out += "<span class=\"" + Colours(attribute) + "\">" + text + "</span>";
        }
      }
      if (who != 0) out += "</a>";
    }
    out += "\n";
  }
  return out + "</pre>\n";
}

// The page's text for screen readers and print: the rows joined, a blank
// row between paragraphs.
std::string Reader(const CodePage& code_page, const CapturedPage& page) {
  std::string out = "<div class=\"reader\">";
  std::string paragraph;
  auto close = [&] {
    if (!paragraph.empty()) out += "<p>" + Escape(paragraph) + "</p>";
    paragraph.clear();
  };
  for (const std::string& row : page.rows) {
    std::string text = ToUtf8(code_page, row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty()) {
      close();
      continue;
    }
    if (!paragraph.empty()) paragraph += '\n';
    paragraph += text;
  }
  close();
  return out + "</div>\n";
}

// The links in link order, then the next page: the tab order of the page.
std::string Links(const HtmlBook& book, int number, const Shape& shape) {
  const CapturedPage& page = book.pages[static_cast<size_t>(number) - 1];
  if (page.links.empty() && page.next_page == 0) return "";
  std::string out =
      "<nav class=\"links\" aria-label=\"Links on page " + std::to_string(number) + "\"><ul>\n";
  for (size_t i = 0; i < page.links.size(); ++i) {
    const CapturedLink& link = page.links[i];
    out += "<li><a class=\"l" + std::to_string(i + 1) + "\" href=\"" + shape.href(link.target) +
           "\">" + Escape(LinkName(book, page, link)) + "</a></li>\n";
  }
  if (page.next_page != 0) {
    out += "<li><a class=\"next\" href=\"" + shape.href(page.next_page) +
           "\">Next page: " + Escape(PageName(book, page.next_page)) + "</a></li>\n";
  }
  return out + "</ul></nav>\n";
}

std::string PageSection(const HtmlBook& book, int number, const Shape& shape) {
  const std::string id = "page-" + std::to_string(number);
  const std::string h = 'h' + std::to_string(shape.heading);
  return "<section class=\"page\" id=\"" + id + "\" aria-labelledby=\"" + id + "-title\">\n<" + h +
         " id=\"" + id + "-title\">" + Escape(PageName(book, number)) + "</" + h + ">\n" +
         Screen(*book.code_page, book.pages[static_cast<size_t>(number) - 1], shape) +
         Reader(*book.code_page, book.pages[static_cast<size_t>(number) - 1]) +
         Links(book, number, shape) + "</section>\n";
}

std::string IndexList(const HtmlBook& book, const Shape& shape) {
  std::string out;
  for (int page : book.index) {
    out +=
        "<li><a href=\"" + shape.href(page) + "\">" + Escape(PageName(book, page)) + "</a></li>\n";
  }
  return out;
}

// The index's heading: the book's name and how many pages it has.
std::string IndexHeading(const HtmlBook& book) {
  const size_t pages = book.pages.size();
  return "<h1>" + Escape(PageName(book, 1)) + "</h1>\n<p class=\"count\">" + std::to_string(pages) +
         (pages == 1 ? " page" : " pages") + "</p>\n";
}

std::string IndexNav(const HtmlBook& book, const Shape& shape, const std::string& id) {
  return "<nav class=\"index\"" + id +
         " aria-labelledby=\"index-title\">\n<h2 id=\"index-title\">Index</h2>\n<ol>\n" +
         IndexList(book, shape) + "</ol>\n</nav>\n";
}

// The style sheet of the book's files, made once, with the font from
// font_url.
std::string BookStyle(const HtmlBook& book, const std::string& font_url) {
  int max_links = 0;
  std::vector<uint8_t> selected, seconds;
  auto note = [](std::vector<uint8_t>& list, uint8_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
  };
  for (const CapturedPage& page : book.pages) {
    max_links = std::max(max_links, static_cast<int>(page.links.size()));
    note(selected, page.selected_colour);
    const int second = Plain(page, ClaimCells(page)).second;
    if (second >= 0) note(seconds, static_cast<uint8_t>(second));
  }
  return HtmlStyle(font_url, max_links, selected, seconds);
}

// style: the head's style element, or its link to the shared sheet.
std::string Document(const HtmlBook& book, const std::string& style, const std::string& title,
                     const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"" + Escape(book.lang) +
         "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"generator\" content=\"leafbook\">\n<title>" +
         Escape(title) + "</title>\n" + style + "</head>\n<body>\n" + body + "</body>\n</html>\n";
}

}  // namespace

std::string HtmlDocument(const HtmlBook& book) {
  const Shape shape{[](int page) { return "#page-" + std::to_string(page); }, 2};
  std::string body = "<header>" + IndexHeading(book) + "</header>\n" +
                     IndexNav(book, shape, " id=\"index\"") + "<main>\n";
  for (int n = 1; n <= static_cast<int>(book.pages.size()); ++n)
    body += PageSection(book, n, shape);
  const std::string style = "<style>\n" + BookStyle(book, FontDataUrl(book.font)) + "</style>\n";
  return Document(book, style, PageName(book, 1), body + "</main>\n");
}

bool HtmlFolder(const HtmlBook& book, const FileWriter& write) {
  const Shape shape{[](int page) { return "page-" + std::to_string(page) + ".html"; }, 1};
  if (!write(kFolderStyle, BookStyle(book, kFolderFont)) ||
      !write(kFolderFont, std::string(book.font.begin(), book.font.end()))) {
    return false;
  }
  const std::string style =
      std::string("<link rel=\"stylesheet\" href=\"") + kFolderStyle + "\">\n";
  if (!write("index.html",
             Document(book, style, PageName(book, 1),
                      "<main>\n" + IndexHeading(book) + IndexNav(book, shape, "") + "</main>\n"))) {
    return false;
  }
  const std::string top = "<header class=\"top\"><nav aria-label=\"Book\"><a href=\"index.html\">" +
                          Escape(PageName(book, 1)) + ": index</a></nav></header>\n";
  for (int n = 1; n <= static_cast<int>(book.pages.size()); ++n) {
    if (!write("page-" + std::to_string(n) + ".html",
               Document(book, style, PageName(book, n),
                        top + "<main>\n" + PageSection(book, n, shape) + "</main>\n"))) {
      return false;
    }
  }
  return true;
}

bool IsLanguageTag(const std::string& text) {
  if (text.empty() || text.size() > 35 || text.front() == '-' || text.back() == '-') return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

}  // namespace leafwell

#include "book/limit_check.h"

namespace leafwell {
namespace {

std::string N(int value) { return std::to_string(value); }

}  // namespace

std::vector<LimitBreach> CheckPageLimits(const PageFacts& page, int page_count) {
  std::vector<LimitBreach> out;
  const auto add = [&](LimitSubject subject, int index, int position, std::string message) {
    out.push_back({subject, index, position, std::move(message)});
  };

  if (page.rows < 1 || page.rows > kMaxRows) {
    add(LimitSubject::kWindowSize, 0, 0,
        "the window has " + N(page.rows) + " rows; a page has 1 to " + N(kMaxRows));
  }
  if (page.columns < kMinColumns || page.columns > kMaxColumns) {
    add(LimitSubject::kWindowSize, 0, 0,
        "the window has " + N(page.columns) + " columns; a page has " + N(kMinColumns) + " to " +
            N(kMaxColumns));
  }
  const int bottom = page.top + page.rows + 1;
  const int right = page.left + page.columns + 1;
  if (page.top < 1 || page.left < 1 || bottom > kScreenRows || right > kScreenColumns) {
    add(LimitSubject::kWindowPosition, 0, 0,
        "the window's frame (rows " + N(page.top) + " to " + N(bottom) + ", columns " +
            N(page.left) + " to " + N(right) + ") does not fit the 80 x 25 screen");
  } else if (page.frame_style < 0 && (bottom + 1 > kScreenRows || right + 2 > kScreenColumns)) {
    add(LimitSubject::kWindowPosition, 0, 0,
        "the window's shadow (down to row " + N(bottom + 1) + ", right to column " + N(right + 2) +
            ") does not fit the 80 x 25 screen");
  }
  if (page.frame_style < -255 || page.frame_style > 255) {
    add(LimitSubject::kFrameStyle, 0, 0,
        "frame style " + N(page.frame_style) + " is outside -255 to 255");
  }

  for (size_t r = 0; r < page.line_lengths.size(); ++r) {
    const int shown = page.columns - 1;
    if (page.line_lengths[r] > shown) {
      add(LimitSubject::kLine, static_cast<int>(r), shown + 1,
          "row " + N(static_cast<int>(r) + 1) + " is " + N(page.line_lengths[r]) +
              " characters long; a window of " + N(page.columns) + " columns shows " +
              N(shown > 0 ? shown : 0));
    }
  }
  for (size_t r = 0; r < page.coded_lengths.size(); ++r) {
    if (page.coded_lengths[r] > kMaxCodedLine) {
      add(LimitSubject::kCodedLine, static_cast<int>(r), 0,
          "row " + N(static_cast<int>(r) + 1) + " codes to " + N(page.coded_lengths[r]) +
              " bytes; a coded line has at most " + N(kMaxCodedLine));
    }
  }

  if (const std::string links = CheckPageLinkCount(page.link_count); !links.empty()) {
    add(LimitSubject::kLinkCount, kMaxPageLinks, 0, links);
  }
  for (size_t i = 0; i < page.links.size(); ++i) {
    const LinkFacts& link = page.links[i];
    const int index = static_cast<int>(i);
    if (link.row < 1 || link.row > page.rows) {
      add(LimitSubject::kLinkRow, index, 0,
          "the link is on row " + N(link.row) + "; the window has rows 1 to " + N(page.rows));
    }
    if (link.column < 1 || link.column + link.length > page.columns - 1) {
      add(LimitSubject::kLinkPlacement, index, 0,
          "the link covers positions " + N(link.column) + " to " +
              N(link.column + link.length - 1) +
              "; with its highlight it must lie within positions 1 to " + N(page.columns - 2) +
              " of a window of " + N(page.columns) + " columns");
    }
    if (link.target < 1 || link.target > page_count) {
      add(LimitSubject::kLinkTarget, index, 0,
          "the link leads to page " + N(link.target) + "; the book has pages 1 to " +
              N(page_count));
    }
  }
  return out;
}

std::string CheckPageCount(int page_count) {
  if (page_count >= 1 && page_count <= kMaxPages) return {};
  return "the book has " + N(page_count) + " pages; a book has 1 to " + N(kMaxPages);
}

std::string CheckPageLinkCount(int link_count) {
  if (link_count <= kMaxPageLinks) return {};
  return "the page has " + N(link_count) + " links; a page has at most " + N(kMaxPageLinks);
}

std::string CheckGlobalLinkCount(int link_count) {
  if (link_count <= kMaxGlobalLinks) return {};
  return "the book has " + N(link_count) +
         " distinct links (target and text); a book has at most " + N(kMaxGlobalLinks);
}

}  // namespace leafwell

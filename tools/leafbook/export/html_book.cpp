#include "tools/leafbook/export/html_book.h"

#include <algorithm>

#include "book/book_reader.h"
#include "codepage/text.h"
#include "tools/leafbook/export/html_style.h"
#include "tools/leafbook/export/truetype_font.h"

namespace leafwell {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int CompareTitles(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Numbers by value, of any length: without their leading zeros the
      // longer is the larger, and equal lengths compare digit by digit.
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      size_t end_a = i, end_b = j;
      while (end_a < a.size() && IsDigit(a[end_a])) ++end_a;
      while (end_b < b.size() && IsDigit(b[end_b])) ++end_b;
      if (end_a - i != end_b - j) return end_a - i < end_b - j ? -1 : 1;
      const int digits = a.substr(i, end_a - i).compare(b.substr(j, end_b - j));
      if (digits != 0) return digits;
      i = end_a;
      j = end_b;
      continue;
    }
    const auto x = static_cast<unsigned char>(Folded(a[i]));
    const auto y = static_cast<unsigned char>(Folded(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

std::vector<int> IndexOrder(const std::vector<uint16_t>& title_order,
                            const std::vector<std::string>& titles) {
  const int page_count = static_cast<int>(titles.size());
  std::vector<bool> listed(static_cast<size_t>(page_count) + 1, false);
  std::vector<int> order;
  auto list = [&](int page) {
    if (page < 1 || page > page_count || listed[static_cast<size_t>(page)]) return;
    listed[static_cast<size_t>(page)] = true;
    order.push_back(page);
  };
  list(1);
  for (uint16_t entry : title_order) list(entry + 1);
  for (int page = 1; page <= page_count; ++page) list(page);
  std::stable_sort(order.begin() + (order.empty() ? 0 : 1), order.end(), [&](int a, int b) {
    return CompareTitles(titles[static_cast<size_t>(a) - 1], titles[static_cast<size_t>(b) - 1]) <
           0;
  });
  return order;
}

bool ReadHtmlBook(const std::vector<uint8_t>& file, const ScreenFont& font, bool mono,
                  HtmlBook& book, std::string& error) {
  const BookReadResult read = ReadBook(file);
  if (!read.book) {
    error = read.error;
    return false;
  }
  if (!CapturePages(file, mono, book.pages, error)) return false;
  const RawBook& raw = *read.book;
  const int count = static_cast<int>(book.pages.size());
  const CodePage& page = BookTextPage(raw);
  book.page_titles.clear();
  for (int n = 1; n <= count; ++n) {
    book.page_titles.push_back(n <= static_cast<int>(raw.pages.size())
                                   ? ToUtf8(page, raw.pages[static_cast<size_t>(n) - 1].title)
                                   : "");
  }
  book.index = IndexOrder(raw.title_order, book.page_titles);
  book.code_page = &page;
  book.font = BuildTrueTypeFont(font, page, kScreenFontFamily);
  return true;
}

}  // namespace leafwell

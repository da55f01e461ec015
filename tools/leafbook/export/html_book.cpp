#include "tools/leafbook/export/html_book.h"

#include "book/book_reader.h"
#include "codepage/text.h"
#include "tools/leafbook/export/html_style.h"
#include "tools/leafbook/export/truetype_font.h"

namespace leafwell {

std::vector<int> IndexOrder(const std::vector<uint16_t>& title_order, int page_count) {
  std::vector<bool> listed(static_cast<size_t>(page_count) + 1, false);
  std::vector<int> order;
  for (uint16_t entry : title_order) {
    const int page = entry + 1;
    if (page > page_count || listed[static_cast<size_t>(page)]) continue;
    listed[static_cast<size_t>(page)] = true;
    order.push_back(page);
  }
  for (int page = 1; page <= page_count; ++page) {
    if (!listed[static_cast<size_t>(page)]) order.push_back(page);
  }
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

  // The signature is blank-padded in front of its end byte.
  std::string signature(reinterpret_cast<const char*>(raw.header.signature), kSignatureSize - 1);
  signature.erase(signature.find_last_not_of(std::string(" \0", 2)) + 1);
  const CodePage& page = BookTextPage(raw);
  book.title = ToUtf8(page, signature);
  book.page_titles.clear();
  for (int n = 1; n <= count; ++n) {
    book.page_titles.push_back(n <= static_cast<int>(raw.pages.size())
                                   ? ToUtf8(page, raw.pages[static_cast<size_t>(n) - 1].title)
                                   : "");
  }
  book.index = IndexOrder(raw.title_order, count);
  book.code_page = &page;
  book.font = BuildTrueTypeFont(font, page, kScreenFontFamily);
  return true;
}

}  // namespace leafwell

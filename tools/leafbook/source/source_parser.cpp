#include "tools/leafbook/source/source_parser.h"

#include "tools/leafbook/source/directives.h"
#include "tools/leafbook/source/flow_pages.h"
#include "tools/leafbook/source/inline_text.h"

namespace leafwell {
namespace {

bool IsBlank(const SourceRow& row) { return row.text.empty(); }

void FinishPage(SourcePage& page) {
  // Blank rows at the end of a page are the space between pages in the
  // source, not part of the window.
  while (!page.rows.empty() && IsBlank(page.rows.back())) page.rows.pop_back();
}

}  // namespace

SourceBook ParseSource(const std::vector<SourceLine>& lines, const std::string& main_file,
                       Diagnostics& diagnostics) {
  SourceBook book;
  book.main_file = main_file;
  // The code page first, wherever it is written: every text is stored in it.
  for (const SourceLine& line : lines) {
    if (!IsCodePageDirective(line)) continue;
    ApplyDirective(line, {book.defaults, nullptr, book.book, *book.code_page}, diagnostics);
  }
  if (book.book.code_page) book.code_page = FindCodePage(book.book.code_page->value);
  SourcePage* page = nullptr;
  for (const SourceLine& line : lines) {
    const std::u32string& text = line.text;
    if (!text.empty() && text[0] == U'#') continue;
    if (!text.empty() && text[0] == U'@') {
      if (IsCodePageDirective(line)) continue;
      DirectiveTarget target{page ? page->settings : book.defaults, page ? &page->links : nullptr,
                             book.book, *book.code_page};
      ApplyDirective(line, target, diagnostics);
      continue;
    }
    if (!text.empty() && text[0] == U'=') {
      if (page) FinishPage(*page);
      page = &book.pages.emplace_back();
      DecodedText title = DecodeText(line, 1, U"", *book.code_page, diagnostics);
      title.TrimBlanks();
      page->title.value = title.bytes;
      page->title.where = line.where;
      if (title.bytes.empty()) diagnostics.Error(line.where, "a page needs a title after =");
      continue;
    }
    if (!page) {
      const bool blank = text.find_first_not_of(U' ') == std::u32string::npos;
      if (!blank) {
        diagnostics.Error(line.where, "text before the first page; begin a page with = TITLE");
      }
      continue;
    }
    SourceRow& row = page->rows.emplace_back();
    ParseTextRow(line, static_cast<int>(page->rows.size()), row, page->links, *book.code_page,
                 diagnostics);
  }
  if (page) FinishPage(*page);
  FlowPages(book, diagnostics);
  return book;
}

SourceBook ParseSourceFile(const std::string& path, Diagnostics& diagnostics, InputFiles* inputs) {
  return ParseSource(ReadSourceLines(path, diagnostics, inputs), path, diagnostics);
}

}  // namespace leafwell

#include "tools/leafbook/markdown/imported_source_book.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "book/emphasis_marker.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_writer.h"

namespace leafwell {
namespace {

// The written source has these at fixed columns: "@book codepage N",
// "@window RxC", "@next", "@letters off" (the column of the word a
// setting's place names).
constexpr int kCodePageColumn = 16;
constexpr int kWindowSizeColumn = 9;
constexpr int kNextColumn = 6;
constexpr int kLettersColumn = 10;
constexpr int kMaxDirectiveNumber = 255;

size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

bool Holds(std::string_view bytes, uint8_t byte) {
  return bytes.find(static_cast<char>(byte)) != std::string_view::npos;
}

// The rows of one page as ParseTextRow reads the lines WriteImportedSource
// writes of them (through SourceRowWriter): each byte's column is that of
// the first character written for it.
class RowReader {
 public:
  RowReader(const ImportedBook& book, const FileName& file) : book_(book), file_(file) {
    const CodePage& page = *book.code_page;
    // A byte of a row's text outside links: the marker is written as *,
    // the others as their characters, with a backslash before \ * [ ] and,
    // at the start of a line, before # @ =.
    for (size_t b = 0; b < 256; ++b) {
      const auto c = static_cast<uint8_t>(b);
      widths_[b] = Characters(EscapedCharacter(page, c));
      const bool escaped = c == '\\' || c == '*' || c == '[' || c == ']';
      const bool escaped_first = escaped || c == '#' || c == '@' || c == '=';
      steps_[b] = c == kEmphasisMarker ? 1 : (escaped ? 1 : 0) + widths_[b];
      link_steps_[b] = (c == '\\' || c == ']' ? 1 : 0) + widths_[b];
      first_steps_[b] = c == kEmphasisMarker ? 1 : (escaped_first ? 1 : 0) + widths_[b];
    }
    targets_.reserve(book.targets.size());
    for (const std::string& title : book.targets) {
      targets_.push_back(TargetWidth(title));
    }
  }

  // The characters EscapedTarget writes for a title, counted without
  // writing it: each byte's, a backslash before \\, ) and the blanks at
  // either end, and one before a leading #.
  size_t TargetWidth(std::string_view title) const {
    const size_t first = title.find_first_not_of(' ');
    const size_t last = title.find_last_not_of(' ');
    size_t width = !title.empty() && title[0] == '#' ? 1 : 0;
    for (size_t i = 0; i < title.size(); ++i) {
      const char c = title[i];
      const bool end_blank = c == ' ' && (first == std::string_view::npos || i < first || i > last);
      width += (c == '\\' || c == ')' || end_blank ? 1 : 0) + widths_[static_cast<uint8_t>(c)];
    }
    return width;
  }

  // The columns of bytes written one after another once column characters
  // are, a byte b as steps[b] characters; the characters written after them.
  static size_t PutColumns(std::string_view bytes, size_t column,
                           const std::array<size_t, 256>& steps, SourceColumns& out) {
    for (size_t k = 0; k < bytes.size();) {
      // Most bytes are written as one character.
      size_t plain = k;
      while (plain < bytes.size() && steps[static_cast<uint8_t>(bytes[plain])] == 1) ++plain;
      if (plain > k) {
        out.Append(plain - k, static_cast<int>(column) + 1);
        column += plain - k;
        k = plain;
        continue;
      }
      out.push_back(static_cast<int>(column) + 1);
      column += steps[static_cast<uint8_t>(bytes[k++])];
    }
    return column;
  }

  // False where the text would not read back as the row.
  bool Read(const LaidRow& laid, int line, int row, SourcePage& page) {
    SourceRow& out = page.rows.emplace_back();
    out.where = {file_, line, 1};
    // The links in the order of their columns, as the row is written; a
    // row's links are nearly always in that order already.
    const auto by_column = [](const LaidLink* a, const LaidLink* b) {
      return a->column < b->column;
    };
    order_.clear();
    for (const LaidLink& link : laid.links) order_.push_back(&link);
    if (!std::is_sorted(order_.begin(), order_.end(), by_column)) {
      std::stable_sort(order_.begin(), order_.end(), by_column);
    }
    out.text.reserve(laid.text.size());
    size_t column = 0;  // characters written before
    size_t next = 0;
    for (size_t i = 0; i < laid.text.size();) {
      if (next < order_.size() && static_cast<size_t>(order_[next]->column) == i + 1) {
        const LaidLink& laid_link = *order_[next++];
        const std::string& title = book_.targets[static_cast<size_t>(laid_link.link)];
        if (Holds(laid_link.text, kEmphasisMarker) || Holds(title, kEmphasisMarker) ||
            title.empty()) {
          return false;
        }
        SourceLink& link = page.links.emplace_back();
        link.where = {file_, line, static_cast<int>(column) + 1};
        link.row = row;
        link.column = static_cast<int>(out.text.size()) + 1;
        link.text = laid_link.text;
        ++column;  // [
        column = PutColumns(laid_link.text, column, link_steps_, out.source_columns);
        out.text += laid_link.text;
        column += 2;  // ](
        link.target.title = title;
        link.target.where = {file_, line, static_cast<int>(column) + 1};
        column += targets_[static_cast<size_t>(laid_link.link)] + 1;  // and )
        i += laid_link.text.size();
        continue;
      }
      // The bytes up to the next link (or the row's end) at once.
      const size_t end =
          next < order_.size()
              ? std::clamp(static_cast<size_t>(order_[next]->column) - 1, i + 1, laid.text.size())
              : laid.text.size();
      size_t k = i;
      for (; column == 0 && k < end; ++k) {
        out.source_columns.push_back(1);
        column = first_steps_[static_cast<uint8_t>(laid.text[k])];
      }
      column = PutColumns(std::string_view(laid.text).substr(k, end - k), column, steps_,
                          out.source_columns);
      out.text.append(laid.text, i, end - i);
      i = end;
    }
    // Trailing blanks show nothing and are not stored.
    while (!out.text.empty() && out.text.back() == ' ') {
      out.text.pop_back();
      out.source_columns.pop_back();
    }
    return true;
  }

 private:
  const ImportedBook& book_;
  const FileName& file_;
  std::array<size_t, 256> widths_{};       // characters each byte is written as
  std::array<size_t, 256> steps_{};        // and outside links, escape included
  std::array<size_t, 256> first_steps_{};  // the same first in a line
  std::array<size_t, 256> link_steps_{};   // in a link's text
  std::vector<size_t> targets_;            // characters each escaped target is written as
  std::vector<const LaidLink*> order_;     // of the row being read
};

}  // namespace

std::optional<SourceBook> ImportedSourceBook(const ImportedBook& book, const std::string& preamble,
                                             const std::string& file) {
  if (!preamble.empty() && preamble.back() != '\n') return std::nullopt;
  Diagnostics split;
  const std::vector<SourceLine> lines = SplitSourceText(preamble, file, split);
  if (split.list().size() + split.unlisted() > 0) return std::nullopt;
  for (const SourceLine& line : lines) {
    if (!line.text.empty() && line.text[0] != U'#') return std::nullopt;
  }

  const FileName name(file);
  const CodePage& code_page = *book.code_page;
  SourceBook out;
  out.main_file = file;
  out.code_page = &code_page;
  int line = static_cast<int>(lines.size());
  if (code_page.number != CodePage437().number) {
    out.book.code_page = Located<uint16_t>{code_page.number, {name, ++line, kCodePageColumn}};
  }
  RowReader rows(book, name);
  out.pages.reserve(book.pages.size());
  for (const LaidPage& laid : book.pages) {
    ++line;  // the blank line before it
    if (laid.title.empty() || Holds(laid.title, kEmphasisMarker)) return std::nullopt;
    SourcePage& page = out.pages.emplace_back();
    page.title = {laid.title, {name, ++line, 1}};
    const int height = static_cast<int>(std::max<size_t>(1, laid.rows.size()));
    if (height > kMaxDirectiveNumber || book.columns > kMaxDirectiveNumber) return std::nullopt;
    page.settings.size =
        Located<WindowSize>{{false, height, book.columns}, {name, ++line, kWindowSizeColumn}};
    if (laid.continues) page.settings.next_page = Located<bool>{true, {name, ++line, kNextColumn}};
    if (laid.lists) page.settings.letters = Located<bool>{false, {name, ++line, kLettersColumn}};
    page.rows.reserve(laid.rows.size());
    for (const LaidRow& row : laid.rows) {
      if (!rows.Read(row, ++line, static_cast<int>(page.rows.size()) + 1, page)) {
        return std::nullopt;
      }
    }
    // Blank rows at a page's end are the space between pages in the source.
    while (!page.rows.empty() && page.rows.back().text.empty()) page.rows.pop_back();
  }
  return out;
}

}  // namespace leafwell

#include "tools/leafbook/markdown/imported_source.h"

#include <algorithm>

#include "book/emphasis_marker.h"
#include "tools/leafbook/source/source_writer.h"

namespace leafwell {
namespace {

// The row's source line onto the end of out. targets: each link target,
// escaped.
void WriteRow(std::string& out, const CodePage& page, const LaidRow& row,
              const std::vector<std::string>& targets) {
  SourceRowWriter line(page, out);
  // The links in the order of their columns, as the row is written.
  std::vector<const LaidLink*> links;
  links.reserve(row.links.size());
  for (const LaidLink& link : row.links) links.push_back(&link);
  std::stable_sort(links.begin(), links.end(),
                   [](const LaidLink* a, const LaidLink* b) { return a->column < b->column; });
  size_t next = 0;
  for (size_t i = 0; i < row.text.size();) {
    if (next < links.size() && static_cast<size_t>(links[next]->column) == i + 1) {
      const LaidLink& link = *links[next++];
      line.Link(link.text, targets[static_cast<size_t>(link.link)]);
      i += link.text.size();
      continue;
    }
    const uint8_t c = static_cast<uint8_t>(row.text[i++]);
    if (c == kEmphasisMarker) {
      line.EmphasisMarker();
    } else {
      line.Character(c);
    }
  }
}

}  // namespace

std::string WriteImportedSource(const ImportedBook& book, const std::string& preamble) {
  std::string out = preamble;
  if (!out.empty() && out.back() != '\n') out += '\n';
  const CodePage& code_page = *book.code_page;
  if (code_page.number != CodePage437().number) {
    out += "@book codepage " + std::to_string(code_page.number) + "\n";
  }
  std::vector<std::string> targets;
  targets.reserve(book.targets.size());
  for (const std::string& title : book.targets) targets.push_back(EscapedTarget(code_page, title));
  for (const LaidPage& page : book.pages) {
    out += "\n= " + EscapedTitle(code_page, page.title);
    out += "\n@window " + std::to_string(std::max<size_t>(1, page.rows.size())) + "x" +
           std::to_string(book.columns) + "\n";
    if (page.continues) out += "@next\n";
    if (page.lists) out += "@letters off\n";
    for (const LaidRow& row : page.rows) {
      WriteRow(out, code_page, row, targets);
      out += '\n';
    }
  }
  return out;
}

}  // namespace leafwell

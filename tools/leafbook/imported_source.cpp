#include "tools/leafbook/imported_source.h"

#include <algorithm>

#include "codepage/cp437.h"
#include "codepage/text.h"
#include "tools/leafbook/inline_text.h"

namespace leafwell {
namespace {

void PutCharacter(std::string& out, uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) {
    out += static_cast<char>(byte);
  } else {
    AppendUtf8(out, Cp437ToUnicode(byte));
  }
}

// Text in a row or a title: the characters the format gives a meaning
// escaped, the rest as their Unicode characters.
void PutText(std::string& out, const std::string& text, const char* special) {
  for (char c : text) {
    if (std::string_view(special).find(c) != std::string_view::npos) out += '\\';
    PutCharacter(out, static_cast<uint8_t>(c));
  }
}

std::string RowLine(const LaidRow& row, const std::vector<std::string>& targets) {
  std::string line;
  std::vector<LaidLink> links = row.links;
  std::sort(links.begin(), links.end(),
            [](const LaidLink& a, const LaidLink& b) { return a.column < b.column; });
  size_t next = 0;
  for (size_t i = 0; i < row.text.size();) {
    if (next < links.size() && static_cast<size_t>(links[next].column) == i + 1) {
      const LaidLink& link = links[next++];
      line += '[';
      PutText(line, link.text, "]\\");
      line += "](";
      const std::string& target = targets[static_cast<size_t>(link.link)];
      if (!target.empty() && target[0] == '#') line += '\\';
      PutText(line, target, ")\\");
      line += ')';
      i += link.text.size();
      continue;
    }
    const char c = row.text[i++];
    if (static_cast<uint8_t>(c) == kEmphasisMarker) {
      line += '*';
      continue;
    }
    // At the start of a line these would begin a comment, a directive or a
    // page.
    if (line.empty() && (c == '#' || c == '@' || c == '=')) line += '\\';
    PutText(line, std::string(1, c), "*[]\\");
  }
  return line;
}

}  // namespace

std::string WriteImportedSource(const ImportedBook& book, const std::string& preamble) {
  std::string out = preamble;
  if (!out.empty() && out.back() != '\n') out += '\n';
  for (const LaidPage& page : book.pages) {
    out += "\n= ";
    PutText(out, page.title, "\\");
    out += "\n@window " + std::to_string(std::max<size_t>(1, page.rows.size())) + "x" +
           std::to_string(book.columns) + "\n";
    if (page.continues) out += "@next\n";
    for (const LaidRow& row : page.rows) out += RowLine(row, book.targets) + "\n";
  }
  return out;
}

}  // namespace leafwell

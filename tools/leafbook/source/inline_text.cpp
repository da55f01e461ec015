#include "tools/leafbook/source/inline_text.h"

#include <cctype>
#include <cstdio>

#include "codepage/text.h"
#include "tools/leafbook/source/colours.h"

namespace leafwell {
namespace {

SourceLocation At(const SourceLine& line, size_t index) {
  return {line.where.file, line.where.line, static_cast<int>(index) + 1};
}

std::string Utf8Of(char32_t c) {
  std::string shown;
  AppendUtf8(shown, c);
  return shown;
}

std::string Describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || c == 0x7F) return code;
  return std::string(code) + " \"" + Utf8Of(c) + "\"";
}

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

bool IsEscapable(char32_t c) {
  return c == U' ' || (c > 0x20 && c < 0x7F && !std::isalnum(static_cast<int>(c)));
}

// The screen byte of the character typed at line.text[index], or a message
// why not. Its place becomes a location only for a message, since a
// location holds a copy of the file's name.
bool ScreenByte(char32_t c, const SourceLine& line, size_t index, const CodePage& code_page,
                Diagnostics& diagnostics, bool marker_allowed, uint8_t& out) {
  const int byte = c >= 0x20 && c != 0x7F && c != 0xFFFD ? CodePageFromUnicode(code_page, c) : -1;
  if (byte >= 0 && (byte != kEmphasisMarker || marker_allowed)) {
    out = static_cast<uint8_t>(byte);
    return true;
  }
  const SourceLocation at = At(line, index);
  if (c == U'\t') {
    diagnostics.Error(at, "tab character; lay out the text with blanks");
    return false;
  }
  if (c < 0x20 || c == 0x7F || c == 0xFFFD) {
    if (c != 0xFFFD) diagnostics.Error(at, "control character " + Describe(c));
    return false;
  }
  if (byte < 0) {
    diagnostics.Error(at, "character " + Describe(c) + " is not in code page " +
                              std::to_string(code_page.number));
    return false;
  }
  diagnostics.Error(at, "character " + Describe(c) +
                            " is the emphasis marker (01h) and cannot stand in the text");
  return false;
}

// Whether the "[" at text[at] opens a link: its first unescaped "]" is
// followed at once by "(". Any other "[" is an ordinary character, so that
// a usage line such as "copy [-n N] FILE" needs no escapes.
bool OpensLink(const std::u32string& text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == U'\\') {
      ++i;
    } else if (text[i] == U']') {
      return i + 1 < text.size() && text[i + 1] == U'(';
    }
  }
  return false;
}

}  // namespace

void DecodedText::TrimBlanks() {
  size_t first = 0;
  while (first < bytes.size() && bytes[first] == ' ' && !escaped[first]) ++first;
  size_t last = bytes.size();
  while (last > first && bytes[last - 1] == ' ' && !escaped[last - 1]) --last;
  // In place: no copies of what stays.
  bytes.erase(last);
  bytes.erase(0, first);
  columns.erase(columns.begin() + static_cast<long>(last), columns.end());
  columns.erase(columns.begin(), columns.begin() + static_cast<long>(first));
  escaped.erase(escaped.begin() + static_cast<long>(last), escaped.end());
  escaped.erase(escaped.begin(), escaped.begin() + static_cast<long>(first));
}

namespace {

// Decodes line.text from begin as DecodeText does, giving each byte to
// put(byte, index in the line, escaped); returns the index it stopped at.
template <class Put>
size_t DecodeRun(const SourceLine& line, size_t begin, std::u32string_view stop_at,
                 const CodePage& code_page, Diagnostics& diagnostics, bool marker_allowed,
                 const Put& put) {
  const std::u32string& text = line.text;
  size_t i = begin;
  while (i < text.size() && stop_at.find(text[i]) == std::u32string_view::npos) {
    const char32_t c = text[i];
    // Printable ASCII is its own byte on every code page.
    if (c >= 0x20 && c < 0x7F && c != U'\\') {
      put(static_cast<uint8_t>(c), i, false);
      ++i;
      continue;
    }
    if (c != U'\\') {
      uint8_t byte = 0;
      if (ScreenByte(c, line, i, code_page, diagnostics, marker_allowed, byte)) {
        put(byte, i, false);
      }
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) {
      diagnostics.Error(At(line, i), "\\ at the end of the line; write \\\\ for a backslash");
      ++i;
      continue;
    }
    const char32_t next = text[i + 1];
    if (next == U'x') {
      const int high = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      const int low = i + 3 < text.size() ? HexDigit(text[i + 3]) : -1;
      if (high < 0 || low < 0) {
        diagnostics.Error(At(line, i), "\\x needs two hexadecimal digits");
        i += 2;
        continue;
      }
      const uint8_t byte = static_cast<uint8_t>(high * 16 + low);
      if (byte == kEmphasisMarker && !marker_allowed) {
        diagnostics.Error(At(line, i), "\\x01 is the emphasis marker; write * for emphasis");
      } else {
        put(byte, i, true);
      }
      i += 4;
    } else if (IsEscapable(next)) {
      put(static_cast<uint8_t>(next), i, true);
      i += 2;
    } else {
      diagnostics.Error(At(line, i),
                        "unknown escape \\" + Utf8Of(next) + "; write \\\\ for a backslash");
      i += 2;
    }
  }
  return i;
}

}  // namespace

DecodedText DecodeText(const SourceLine& line, size_t begin, std::u32string_view stop_at,
                       const CodePage& code_page, Diagnostics& diagnostics, bool marker_allowed) {
  DecodedText out;
  // At most a byte per character: room taken once, not grown byte by byte.
  const size_t most = line.text.size() > begin ? line.text.size() - begin : 0;
  out.bytes.reserve(most);
  out.columns.reserve(most);
  out.escaped.reserve(most);
  out.stop = DecodeRun(line, begin, stop_at, code_page, diagnostics, marker_allowed,
                       [&](uint8_t byte, size_t at, bool escaped) {
                         out.bytes += static_cast<char>(byte);
                         out.columns.push_back(static_cast<int>(at) + 1);
                         out.escaped.push_back(escaped);
                       });
  return out;
}

bool ParseLink(const SourceLine& line, size_t begin, int row, int column, SourceLink& link,
               std::vector<int>& text_columns, size_t& next, const CodePage& code_page,
               Diagnostics& diagnostics) {
  const std::u32string& text = line.text;
  link.where = At(line, begin);
  link.row = row;
  link.column = column;
  DecodedText label = DecodeText(line, begin + 1, U"]", code_page, diagnostics);
  if (label.stop >= text.size()) {
    diagnostics.Error(At(line, begin), "link without its closing ]; write \\[ for a bracket");
    next = text.size();
    return false;
  }
  if (label.stop + 1 >= text.size() || text[label.stop + 1] != U'(') {
    diagnostics.Error(At(line, label.stop),
                      "] of a link must be followed by (TARGET); write \\[ for a bracket");
    next = label.stop + 1;
    return false;
  }
  link.text = std::move(label.bytes);
  text_columns = std::move(label.columns);
  const size_t open = label.stop + 1;
  DecodedText target = DecodeText(line, open + 1, U")", code_page, diagnostics);
  if (target.stop >= text.size()) {
    diagnostics.Error(At(line, open), "link target without its closing )");
    next = text.size();
    return false;
  }
  next = target.stop + 1;
  target.TrimBlanks();
  link.target.where = target.columns.empty() ? At(line, open + 1)
                                             : SourceLocation{line.where.file, line.where.line,
                                                              target.columns.front()};
  if (target.bytes.empty()) {
    diagnostics.Error(link.target.where, "link without a target");
    return false;
  }
  if (target.bytes[0] == '#' && !target.escaped[0]) {
    const auto number = ParseNumber(std::string_view(target.bytes).substr(1), 65535);
    if (!number) {
      diagnostics.Error(link.target.where,
                        '#' + target.bytes.substr(1) +
                            " is not a page number; write \\# for a title that begins with #");
      return false;
    }
    link.target.by_number = true;
    link.target.number = *number;
  } else {
    link.target.title = std::move(target.bytes);
  }
  return true;
}

void ParseTextRow(const SourceLine& line, int row, SourceRow& out, std::vector<SourceLink>& links,
                  const CodePage& code_page, Diagnostics& diagnostics) {
  out.where = line.where;
  const std::u32string& text = line.text;
  out.text.reserve(out.text.size() + text.size());
  size_t i = 0;
  while (i < text.size()) {
    // A run of printable ASCII that neither escapes nor marks anything, as
    // DecodeRun would take it, a run at a time.
    size_t plain = i;
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F &&
           text[plain] != U'\\' && text[plain] != U'*' && text[plain] != U'[') {
      ++plain;
    }
    if (plain > i) {
      const size_t at = out.text.size();
      out.text.resize(at + (plain - i));
      for (size_t k = i; k < plain; ++k) out.text[at + (k - i)] = static_cast<char>(text[k]);
      out.source_columns.Append(plain - i, static_cast<int>(i) + 1);
      i = plain;
      continue;
    }
    // Plain text straight into the row, without a decoded copy between.
    i = DecodeRun(line, i, U"*[", code_page, diagnostics, false,
                  [&](uint8_t byte, size_t at, bool) {
                    out.text += static_cast<char>(byte);
                    out.source_columns.push_back(static_cast<int>(at) + 1);
                  });
    if (i >= text.size()) break;
    if (text[i] == U'*') {
      out.text += static_cast<char>(kEmphasisMarker);
      out.source_columns.push_back(static_cast<int>(i) + 1);
      ++i;
      continue;
    }
    if (!OpensLink(text, i)) {
      out.text += '[';
      out.source_columns.push_back(static_cast<int>(i) + 1);
      ++i;
      continue;
    }
    SourceLink link;
    std::vector<int> text_columns;
    size_t next = 0;
    const int column = static_cast<int>(out.text.size()) + 1;
    if (ParseLink(line, i, row, column, link, text_columns, next, code_page, diagnostics)) {
      for (const int text_column : text_columns) out.source_columns.push_back(text_column);
      out.text += link.text;
      links.push_back(std::move(link));
    }
    i = next;
  }
  // Trailing blanks show nothing and are not stored.
  while (!out.text.empty() && out.text.back() == ' ') {
    out.text.pop_back();
    out.source_columns.pop_back();
  }
}

}  // namespace leafwell

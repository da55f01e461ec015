#include "tools/leafbook/source_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "codepage/text.h"
#include "codepage/utf8.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr char32_t kReplacement = 0xFFFD;

bool StartsWithInclude(const std::u32string& line) {
  static const std::u32string kDirective = U"@include";
  return line.compare(0, kDirective.size(), kDirective) == 0 &&
         (line.size() == kDirective.size() || line[kDirective.size()] == U' ');
}

std::string IncludeName(const std::u32string& line) {
  std::string name;
  for (char32_t c : line.substr(8)) AppendUtf8(name, c);
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  }
  return name;
}

class Reader {
 public:
  Reader(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

  void Read(const std::string& path, const SourceLocation* included_at) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    for (const fs::path& open : stack_) {
      if (!error && open == canonical) {
        diagnostics_.Error(*included_at, "\"" + path + "\" includes itself");
        return;
      }
    }
    if (stack_.size() >= kMaxIncludeDepth) {
      diagnostics_.Error(*included_at,
                         "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
      return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in) contents << in.rdbuf();
    if (!in || in.bad()) {
      const SourceLocation where = included_at ? *included_at : SourceLocation{path, 0, 0};
      diagnostics_.Error(where, "cannot read \"" + path + "\"");
      return;
    }
    stack_.push_back(canonical);
    for (SourceLine& line : SplitSourceText(contents.str(), path, diagnostics_)) {
      if (!StartsWithInclude(line.text)) {
        lines_.push_back(std::move(line));
        continue;
      }
      const std::string name = IncludeName(line.text);
      if (name.empty()) {
        diagnostics_.Error(line.where, "@include needs a file name");
        continue;
      }
      fs::path target(name);
      if (target.is_relative()) target = fs::path(path).parent_path() / target;
      Read(target.string(), &line.where);
    }
    stack_.pop_back();
  }

  std::vector<SourceLine> Take() { return std::move(lines_); }

 private:
  Diagnostics& diagnostics_;
  std::vector<fs::path> stack_;
  std::vector<SourceLine> lines_;
};

}  // namespace

std::vector<SourceLine> SplitSourceText(const std::string& text, const std::string& file,
                                        Diagnostics& diagnostics) {
  std::vector<SourceLine> lines;
  SourceLine line{{file, 1, 1}, {}};
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  bool reported = false;  // one report of bad UTF-8 per line is enough
  while (i < text.size()) {
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      i += text[i] == '\r' ? 2 : 1;
      lines.push_back(std::move(line));
      line = SourceLine{{file, static_cast<int>(lines.size()) + 1, 1}, {}};
      reported = false;
      continue;
    }
    const Utf8Decoded decoded =
        DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()) + i, text.size() - i);
    if (decoded.status != Utf8Decoded::Status::kCharacter) {
      if (!reported) {
        diagnostics.Error({file, line.where.line, static_cast<int>(line.text.size()) + 1},
                          "the text is not UTF-8 here");
        reported = true;
      }
      line.text += kReplacement;
      ++i;
      continue;
    }
    line.text += decoded.character;
    i += decoded.length;
  }
  if (!line.text.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<SourceLine> ReadSourceLines(const std::string& path, Diagnostics& diagnostics) {
  Reader reader(diagnostics);
  reader.Read(path, nullptr);
  return reader.Take();
}

}  // namespace leafwell

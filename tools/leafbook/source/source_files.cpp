#include "tools/leafbook/source/source_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <utility>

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

// Reads a source and its includes. A file included again is taken from
// memory; every inclusion still counts its bytes and lines against the
// limits, which is what bounds a fan-out of files that each include the
// next twice or more.
class Reader {
 public:
  Reader(Diagnostics& diagnostics, InputFiles& inputs)
      : diagnostics_(diagnostics), inputs_(inputs) {}

  void Read(const std::string& path, const SourceLocation* included_at) {
    const SourceLocation where = included_at ? *included_at : SourceLocation{path, 0, 0};
    if (stack_.size() >= kMaxIncludeDepth) {
      Report(where, "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
      return;
    }
    const Key* key = Find(path, where);
    if (!key) return;
    if (std::find(stack_.begin(), stack_.end(), *key) != stack_.end()) {
      Report(where, "\"" + path + "\" includes itself");
      return;
    }
    const std::string& text = texts_.at(*key);
    if (PassesBytes(text.size(), path, where)) return;
    bytes_ += text.size();
    stack_.push_back(*key);
    // A file met again says what is wrong with it only the first time.
    Diagnostics repeated;
    const bool first = split_.insert(path).second;
    for (SourceLine& line : SplitSourceText(text, path, first ? diagnostics_ : repeated)) {
      if (stopped_) break;
      if (++lines_ > kMaxSourceLines) {
        Report(line.where, "the source passes " + std::to_string(kMaxSourceLines) +
                               " lines with its includes; reading stops here");
        stopped_ = true;
        break;
      }
      if (!StartsWithInclude(line.text)) {
        lines_read_.push_back(std::move(line));
        continue;
      }
      const std::string name = IncludeName(line.text);
      if (name.empty()) {
        Report(line.where, "@include needs a file name");
        continue;
      }
      fs::path target(name);
      if (target.is_relative()) target = fs::path(path).parent_path() / target;
      Read(target.string(), &line.where);
    }
    stack_.pop_back();
  }

  std::vector<SourceLine> Take() { return std::move(lines_read_); }

 private:
  using Key = std::pair<uint64_t, uint64_t>;  // a file's device and inode

  // The file at path, its text read at its first inclusion (under any
  // name); nullptr after a message when it cannot be read or would pass the
  // limit on bytes. where is the line that includes it.
  const Key* Find(const std::string& path, const SourceLocation& where) {
    if (const auto known = paths_.find(path); known != paths_.end()) return &known->second;
    InputFile file;
    std::string error;
    if (!file.Open(path, error)) {
      inputs_.Missed(path);
      Report(where, error);
      return nullptr;
    }
    const Key key{file.identity().device, file.identity().inode};
    if (!texts_.count(key)) {
      std::string text;
      if (PassesBytes(file.size(), path, where) || !file.ReadAll(text, error)) {
        inputs_.Missed(path);
        if (!error.empty()) Report(where, error);
        return nullptr;
      }
      inputs_.Add(file, path);
      texts_.emplace(key, std::move(text));
    }
    return &paths_.emplace(path, key).first->second;
  }

  // Whether size more bytes would pass the limit; reading stops if so.
  bool PassesBytes(uint64_t size, const std::string& path, const SourceLocation& where) {
    if (size <= kMaxSourceBytes - bytes_) return false;
    Report(where, "the source passes " + std::to_string(kMaxSourceBytes >> 20) + " MiB with \"" +
                      path + "\" included; it is not read");
    stopped_ = true;
    return true;
  }

  // Each message once at each place, however often a fan-out of includes
  // passes it.
  void Report(const SourceLocation& where, const std::string& message) {
    if (reported_.emplace(where.file, where.line, message).second) {
      diagnostics_.Error(where, message);
    }
  }

  Diagnostics& diagnostics_;
  InputFiles& inputs_;
  std::vector<Key> stack_;  // the files being read, outermost first
  std::map<Key, std::string> texts_;
  std::map<std::string, Key> paths_;  // the names files were found under
  std::set<std::string> split_;       // the names whose lines were read
  std::set<std::tuple<std::string, int, std::string>> reported_;
  uint64_t bytes_ = 0;
  uint64_t lines_ = 0;
  bool stopped_ = false;  // a limit was passed: nothing more is read
  std::vector<SourceLine> lines_read_;
};

}  // namespace

std::vector<SourceLine> SplitSourceText(const std::string& text, const std::string& file,
                                        Diagnostics& diagnostics) {
  std::vector<SourceLine> lines;
  lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const FileName name(file);
  SourceLine line{{name, 1, 1}, {}};
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // Room for the line from `from` taken at once (at most a character per
  // byte), not grown character by character; a long line grows as it goes.
  const auto make_room = [&](size_t from) {
    constexpr size_t kRoom = 1024;
    const size_t rest = std::min(text.size() - from, kRoom);
    const void* end = memchr(text.data() + from, '\n', rest);
    line.text.reserve(
        end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - (text.data() + from))
                       : rest);
  };
  make_room(i);
  bool reported = false;  // one report of bad UTF-8 per line is enough
  while (i < text.size()) {
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      i += text[i] == '\r' ? 2 : 1;
      lines.push_back(std::move(line));
      line = SourceLine{{name, static_cast<int>(lines.size()) + 1, 1}, {}};
      if (i < text.size()) make_room(i);
      reported = false;
      continue;
    }
    // A run of ASCII (nearly all of a source) taken at once, undecoded.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t ascii = i;
    while (ascii < text.size() && bytes[ascii] < 0x80 && bytes[ascii] != '\n' &&
           bytes[ascii] != '\r') {
      ++ascii;
    }
    if (ascii > i) {
      // Widened in place: append() of a byte range would build a string of
      // the run first.
      const size_t at = line.text.size();
      line.text.resize(at + (ascii - i));
      std::copy(bytes + i, bytes + ascii, line.text.begin() + static_cast<long>(at));
      i = ascii;
      continue;
    }
    const Utf8Decoded decoded = DecodeUtf8(bytes + i, text.size() - i);
    if (decoded.status != Utf8Decoded::Status::kCharacter) {
      if (!reported) {
        diagnostics.Error({name, line.where.line, static_cast<int>(line.text.size()) + 1},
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

std::vector<SourceLine> ReadSourceLines(const std::string& path, Diagnostics& diagnostics,
                                        InputFiles* inputs) {
  InputFiles unnoted;
  Reader reader(diagnostics, inputs ? *inputs : unnoted);
  reader.Read(path, nullptr);
  return reader.Take();
}

}  // namespace leafwell

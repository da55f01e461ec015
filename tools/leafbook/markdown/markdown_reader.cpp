#include "tools/leafbook/markdown/markdown_reader.h"

#include <md4c.h>

#include <algorithm>
#include <filesystem>

#include "book/limits.h"
#include "tools/leafbook/markdown/markdown_table.h"
#include "tools/leafbook/markdown/markdown_text.h"
#include "tools/leafbook/markdown/page_floor.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr char kQuoteBar[] = "\xb3 ";  // │
constexpr int kTabStop = 4;

struct Container {
  enum class Kind { kQuote, kList, kItem };
  Kind kind = Kind::kQuote;
  std::string first, rest;  // prefixes of the block's first row and the others
  bool pending = false;     // the item's first block is still to come
  bool tight = false;       // lists: no blank rows between items
  bool ordered = false;
  char delimiter = '.';
  unsigned number = 1;  // the next item's number
  int items = 0;
  bool no_gap = false;  // items: the first block has no blank row before it
};

struct Table {
  std::vector<std::vector<std::string>> rows;  // cells, bytes of the book's code page
  std::vector<MD_ALIGN> aligns;
  size_t head_rows = 0;
};

std::string Spaces(size_t n) { return std::string(n, ' '); }

std::string Attribute(const MD_ATTRIBUTE& attribute) {
  return std::string(attribute.text, attribute.size);
}

// A heading's closing "{#id}": taken off its text (the runs, and the UTF-8
// its anchor is made from) and returned; empty when it has none.
std::string TakeHeadingId(std::vector<TextRun>& runs, std::string& utf8) {
  if (runs.empty() || runs.back().link >= 0) return {};
  std::string& text = runs.back().text;
  const size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos || text[end] != '}') return {};
  const size_t open = text.rfind("{#", end);
  if (open == std::string::npos) return {};
  const std::string id = text.substr(open + 2, end - open - 2);
  if (id.empty() || id.find_first_of(" {}") != std::string::npos) return {};
  text.erase(open);
  const size_t utf8_open = utf8.rfind("{#");
  if (utf8_open != std::string::npos) utf8.erase(utf8_open);
  return id;
}

class Reader {
 public:
  Reader(const std::vector<MarkdownFile>& files, int width, int rows, int split_level,
         Transliterator& transliterator, Diagnostics& diagnostics)
      : files_(files),
        width_(width),
        floor_(width, rows, split_level),
        transliterator_(transliterator),
        diagnostics_(diagnostics) {}

  void Read(int index, const MarkdownFile& file) {
    file_index_ = index;
    file_ = &file;
    line_starts_ = {0};
    for (size_t i = file.text.find('\n'); i != std::string::npos; i = file.text.find('\n', i + 1)) {
      line_starts_.push_back(i + 1);
    }
    where_ = {file.name, 1, 1};
    html_places_ = 0;
    document_.anchors.emplace_back();
    slug_counts_.clear();
    MarkdownPart start;
    start.file = index;
    start.title = ScreenBytes(fs::path(file.name).filename().string());
    start.where = where_;
    // Front matter is metadata: its title names the file's first page; the
    // parser sees blank lines in its place, so that every place stays.
    std::string blanked, title;
    const bool front = SplitFrontMatter(file.text, blanked, title);
    const std::string& text = front ? blanked : file.text;
    if (!title.empty()) {
      start.title = CollapseBlanks(ScreenBytes(title));
      start.named = !start.title.empty();
    }
    document_.file_starts.push_back(static_cast<int>(document_.parts.size()));
    document_.parts.push_back(std::move(start));
    floor_.Begin(document_.parts);
    RefuseIfPastThePageLimit(0);

    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
      return static_cast<Reader*>(self)->EnterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
      return static_cast<Reader*>(self)->LeaveBlock(type, detail);
    };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
      return static_cast<Reader*>(self)->EnterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE type, void* detail, void* self) {
      return static_cast<Reader*>(self)->LeaveSpan(type, detail);
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
      return static_cast<Reader*>(self)->Text(type, text, size);
    };
    text_begin_ = text.data();
    if (stopped_) return;  // an earlier file passed the bound
    if (md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, this) != 0 && !stopped_) {
      diagnostics_.Error({file.name, 0, 0}, "the Markdown parser gave up on this file");
    }
    EndParagraph();
    if (html_places_ > 0) {
      diagnostics_.Warning(html_where_, "raw HTML: its text is kept, its tags left out (" +
                                            std::to_string(html_places_) + " places)");
    }
  }

  MarkdownDocument Take() { return std::move(document_); }

  // The document was read only until its book passed the page limit.
  bool refused() const { return refused_; }

 private:
  // --- Places and text -----------------------------------------------------

  void Locate(const char* text) {
    const char* begin = text_begin_;
    if (text < begin || text > begin + file_->text.size()) return;  // the same length
    const size_t offset = static_cast<size_t>(text - begin);
    // The pieces come in the order of the text: the line is looked for from
    // the last piece's on, and searched for only before it.
    size_t line = static_cast<size_t>(where_.line) - 1;
    if (offset < line_starts_[line]) {
      line =
          static_cast<size_t>(std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) -
                              1 - line_starts_.begin());
    }
    while (line + 1 < line_starts_.size() && line_starts_[line + 1] <= offset) ++line;
    where_.line = static_cast<int>(line) + 1;
    where_.column = static_cast<int>(offset - line_starts_[line]) + 1;
  }

  std::string ScreenBytes(std::string_view utf8) {
    std::string out;
    transliterator_.Append(utf8, out, where_);
    return out;
  }

  MarkdownPart& part() { return document_.parts.back(); }

  // --- Blocks --------------------------------------------------------------

  // A new block with the prefixes of the containers it stands in.
  FlowBlock BeginBlock(FlowBlock::Kind kind) {
    FlowBlock block;
    block.kind = kind;
    const Container* innermost_item = nullptr;
    for (Container& c : containers_) {
      block.first_prefix += c.pending ? c.first : c.rest;
      block.prefix += c.rest;
      if (c.kind == Container::Kind::kItem && c.pending) innermost_item = &c;
    }
    if (innermost_item && innermost_item->no_gap) block.gap_before = false;
    for (Container& c : containers_) c.pending = false;
    return block;
  }

  void BeginParagraph() {
    paragraph_ = BeginBlock(FlowBlock::Kind::kParagraph);
    in_paragraph_ = true;
  }

  void EndParagraph() {
    if (!in_paragraph_) return;
    in_paragraph_ = false;
    bool empty = true;
    for (const TextRun& run : paragraph_.runs) {
      if (run.text.find_first_not_of(' ') != std::string::npos) empty = false;
    }
    if (!empty) part().blocks.push_back(std::move(paragraph_));
    paragraph_ = {};
  }

  void AddText(std::string&& bytes, bool emphasis) {
    if (bytes.empty()) return;
    if (link_) {
      link_text_ += bytes;
      return;
    }
    if (!in_paragraph_) BeginParagraph();
    std::vector<TextRun>& runs = paragraph_.runs;
    if (!runs.empty() && runs.back().link < 0 && runs.back().emphasis == emphasis) {
      runs.back().text += bytes;
    } else {
      runs.push_back({std::move(bytes), emphasis, -1});
    }
  }

  int EnterBlock(MD_BLOCKTYPE type, void* detail) {
    // Refused, the document is read no further: md4c ends a parse where
    // entering a block is refused (where leaving one is, it reads on).
    if (refused_) return 1;
    if (type != MD_BLOCK_DOC && type != MD_BLOCK_THEAD && type != MD_BLOCK_TBODY &&
        type != MD_BLOCK_TR && type != MD_BLOCK_TH && type != MD_BLOCK_TD) {
      EndParagraph();
    }
    switch (type) {
      case MD_BLOCK_QUOTE:
        containers_.emplace_back();
        containers_.back().first = containers_.back().rest = kQuoteBar;
        break;
      case MD_BLOCK_UL: {
        Container list;
        list.kind = Container::Kind::kList;
        list.tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
        containers_.push_back(list);
        break;
      }
      case MD_BLOCK_OL: {
        const auto* ol = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
        Container list;
        list.kind = Container::Kind::kList;
        list.tight = ol->is_tight != 0;
        list.ordered = true;
        list.number = ol->start;
        list.delimiter = ol->mark_delimiter;
        containers_.push_back(list);
        break;
      }
      case MD_BLOCK_LI: {
        Container& list = containers_.back();
        const bool nested = containers_.size() >= 2 &&
                            containers_[containers_.size() - 2].kind == Container::Kind::kItem;
        Container item;
        item.kind = Container::Kind::kItem;
        item.first = list.ordered ? std::to_string(list.number++) + list.delimiter + " " : kBullet;
        const auto* li = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
        if (li->is_task) item.first += li->task_mark == ' ' ? "[ ] " : "[x] ";
        item.rest = Spaces(list.ordered ? item.first.size() : 2);
        item.pending = true;
        item.no_gap = list.tight && (list.items > 0 || nested);
        ++list.items;
        containers_.push_back(item);
        break;
      }
      case MD_BLOCK_HR: {
        part().blocks.push_back(BeginBlock(FlowBlock::Kind::kRule));
        break;
      }
      case MD_BLOCK_H:
        heading_level_ = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        heading_utf8_.clear();
        mode_ = Mode::kHeading;
        BeginParagraph();
        break;
      case MD_BLOCK_CODE:
        mode_ = Mode::kCode;
        raw_.clear();
        break;
      case MD_BLOCK_HTML:
        mode_ = Mode::kHtml;
        raw_.clear();
        break;
      case MD_BLOCK_P:
        BeginParagraph();
        break;
      case MD_BLOCK_TABLE:
        table_ = Table{};
        table_.head_rows = static_cast<MD_BLOCK_TABLE_DETAIL*>(detail)->head_row_count;
        break;
      case MD_BLOCK_TR:
        table_.rows.emplace_back();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        mode_ = Mode::kCell;
        cell_.clear();
        if (table_.rows.size() == 1) {
          table_.aligns.push_back(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align);
        }
        break;
      default:
        break;
    }
    return 0;
  }

  int LeaveBlock(MD_BLOCKTYPE type, void*) {
    switch (type) {
      case MD_BLOCK_QUOTE:
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
      case MD_BLOCK_LI:
        EndParagraph();
        containers_.pop_back();
        break;
      case MD_BLOCK_H:
        mode_ = Mode::kNone;
        Heading();
        // The parts before it may take the book past the page limit.
        if (where_.line > 0)
          RefuseIfPastThePageLimit(line_starts_[static_cast<size_t>(where_.line) - 1]);
        break;
      case MD_BLOCK_CODE:
        mode_ = Mode::kNone;
        CodeBlock();
        break;
      case MD_BLOCK_HTML:
        mode_ = Mode::kNone;
        HtmlBlock();
        break;
      case MD_BLOCK_P:
        EndParagraph();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        mode_ = Mode::kNone;
        if (!table_.rows.empty()) table_.rows.back().push_back(CollapseBlanks(cell_));
        break;
      case MD_BLOCK_TABLE:
        TableBlock();
        break;
      default:
        break;
    }
    return 0;
  }

  // A heading begins a part of its own; its anchor leads there, and so
  // does the id it may end in ("Title {#id}"), which is not shown.
  void Heading() {
    const int part = static_cast<int>(document_.parts.size());
    if (const std::string id = TakeHeadingId(paragraph_.runs, heading_utf8_); !id.empty()) {
      document_.anchors.back().emplace(id, MarkdownAnchor{part, -1});
    }
    MarkdownPart next;
    next.file = file_index_;
    next.level = heading_level_;
    for (const TextRun& run : paragraph_.runs) next.title += run.text;
    next.title = CollapseBlanks(next.title);  // no blanks at either end
    next.heading = std::move(paragraph_);
    next.where = where_;
    paragraph_ = {};
    in_paragraph_ = false;
    std::string slug = HeadingSlug(heading_utf8_);
    const int seen = slug_counts_[slug]++;
    if (seen > 0) slug += "-" + std::to_string(seen);
    document_.anchors.back().emplace(slug, MarkdownAnchor{part, -1});
    document_.parts.push_back(std::move(next));
    floor_.Begin(document_.parts);
  }

  void CodeBlock() {
    FlowBlock block = BeginBlock(FlowBlock::Kind::kVerbatim);
    block.code = true;
    if (!raw_.empty() && raw_.back() == '\n') raw_.pop_back();
    size_t start = 0;
    const int room = width_ - static_cast<int>(block.prefix.size()) - 2;  // its markers
    int widest = 0;
    while (start <= raw_.size()) {
      size_t end = raw_.find('\n', start);
      if (end == std::string::npos) end = raw_.size();
      std::string line;
      for (char c : raw_.substr(start, end - start)) {
        if (c == '\t') {
          line += Spaces(kTabStop - line.size() % kTabStop);
        } else {
          line += c;
        }
      }
      std::string row = ScreenBytes(line);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      widest = std::max(widest, static_cast<int>(row.size()));
      block.rows.push_back({row, {}, -1, false});
      start = end + 1;
    }
    if (widest > room) {
      diagnostics_.Warning(raw_where_,
                           "a code line of " + std::to_string(widest) +
                               " characters is wider than the window's " + std::to_string(room) +
                               "; it wraps, each part but the last ending in \xc2\xbb",
                           "code lines wider than the window");
    }
    part().blocks.push_back(std::move(block));
  }

  // <a name="x"> and id="x" lead to the block they stand in or before.
  void AddHtmlAnchors(const std::string& html) {
    for (const std::string& name : HtmlAnchors(html)) {
      document_.anchors.back().emplace(name,
                                       MarkdownAnchor{static_cast<int>(document_.parts.size()) - 1,
                                                      static_cast<int>(part().blocks.size())});
    }
  }

  void HtmlBlock() {
    AddHtmlAnchors(raw_);
    const std::string text = CollapseBlanks(ScreenBytes(StripTags(raw_)));
    if (text.find_first_not_of(' ') == std::string::npos) return;
    BeginParagraph();
    paragraph_.runs.push_back({text, false, -1});
    EndParagraph();
  }

  void TableBlock() {
    FlowBlock block = BeginBlock(FlowBlock::Kind::kVerbatim);
    const int room = width_ - static_cast<int>(block.prefix.size());
    bool fits = true;
    block.rows =
        DrawTable(table_.rows, table_.aligns, table_.head_rows, room, transliterator_.page(), fits);
    block.break_wide = !fits;
    part().blocks.push_back(std::move(block));
  }

  // --- Spans and text ------------------------------------------------------

  int EnterSpan(MD_SPANTYPE type, void* detail) {
    switch (type) {
      case MD_SPAN_EM:
      case MD_SPAN_STRONG:
      case MD_SPAN_CODE:
        ++emphasis_;
        break;
      case MD_SPAN_A:
        if (mode_ != Mode::kNone || link_) break;
        link_ = true;
        link_text_.clear();
        link_url_ = Attribute(static_cast<MD_SPAN_A_DETAIL*>(detail)->href);
        link_where_ = where_;
        break;
      default:
        break;
    }
    return 0;
  }

  int LeaveSpan(MD_SPANTYPE type, void*) {
    switch (type) {
      case MD_SPAN_EM:
      case MD_SPAN_STRONG:
      case MD_SPAN_CODE:
        --emphasis_;
        break;
      case MD_SPAN_A: {
        if (!link_) break;
        link_ = false;
        if (link_text_.find_first_not_of(' ') == std::string::npos) break;
        if (!in_paragraph_) BeginParagraph();
        const int number = static_cast<int>(document_.links.size());
        document_.links.push_back({file_index_, link_url_, link_where_});
        paragraph_.runs.push_back({link_text_, false, number});
        break;
      }
      default:
        break;
    }
    return 0;
  }

  int Text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
    Locate(text);
    // A character takes at most four bytes: a piece past the bound even
    // so is not even copied.
    if (kept_ + size / 4 > kept_limit_) return Stop();
    const std::string_view piece(text, size);
    if (mode_ == Mode::kCode || mode_ == Mode::kHtml) {
      if (raw_.empty()) raw_where_ = where_;  // messages point at the block's first line
      raw_ += piece;
      kept_ += piece.size();
      return kept_ > kept_limit_ ? Stop() : 0;
    }
    std::string decoded;
    std::string_view utf8;
    switch (type) {
      case MD_TEXT_HTML:
        if (html_places_++ == 0) html_where_ = where_;
        AddHtmlAnchors(std::string(piece));
        return 0;
      case MD_TEXT_ENTITY:
        decoded = DecodeEntity(std::string(piece));
        utf8 = decoded;
        break;
      case MD_TEXT_NULLCHAR:
        utf8 = "\xef\xbf\xbd";
        break;
      case MD_TEXT_BR:
        if (mode_ == Mode::kNone && in_paragraph_ && !link_) {
          // A hard break: the paragraph goes on in a new row.
          FlowBlock rest = paragraph_;
          rest.runs.clear();
          rest.first_prefix = rest.prefix;
          rest.gap_before = false;
          EndParagraph();
          paragraph_ = std::move(rest);
          in_paragraph_ = true;
          return 0;
        }
        utf8 = " ";
        break;
      case MD_TEXT_SOFTBR:
        utf8 = " ";
        break;
      default:
        utf8 = piece;
        break;
    }
    if (mode_ == Mode::kHeading) heading_utf8_ += utf8;
    std::string bytes = ScreenBytes(utf8);
    kept_ += bytes.size();
    if (mode_ == Mode::kCell) {
      cell_ += bytes;
    } else {
      AddText(std::move(bytes), emphasis_ > 0);
    }
    return kept_ > kept_limit_ ? Stop() : 0;
  }

  // Ends the parse once the text passes what a book can show (twice over,
  // for the blanks that the layout folds): a document is read only as far
  // as it can fit, whatever its size.
  int Stop() {
    if (!stopped_) {
      stopped_ = true;
      diagnostics_.Error(where_, "the document's text passes " + std::to_string(kept_limit_) +
                                     " characters, more than " + std::to_string(kMaxPages) +
                                     " pages of " + std::to_string(width_) +
                                     " columns can show; it is read no further");
    }
    return 1;
  }

  // Refuses the document, its reading ended, once its book is past the
  // page limit for certain: the pages before the last group of parts begun
  // are too many (page_floor.h), and the text still to come, from offset in
  // the file being read on, cannot take the text kept past the bound Stop()
  // keeps, which would refuse the document in its own words. So a document
  // is refused early only where reading it to its end would refuse it so
  // too.
  void RefuseIfPastThePageLimit(size_t offset) {
    if (floor_.pages() <= static_cast<size_t>(kMaxPages)) return;
    const auto file = static_cast<size_t>(file_index_);
    if (!weighed_) {
      weighed_ = true;
      for (size_t f = file; f < files_.size(); ++f) {
        to_come_ += MostKept(files_[f].text, f == file ? offset : 0, files_[f].text.size());
      }
    } else {
      // Only what was passed since the last time is weighed again.
      for (; weighed_file_ < file; ++weighed_file_, weighed_at_ = 0) {
        const std::string& text = files_[weighed_file_].text;
        to_come_ -= MostKept(text, weighed_at_, text.size());
      }
      offset = std::max(offset, weighed_at_);
      to_come_ -= MostKept(file_->text, weighed_at_, offset);
    }
    weighed_file_ = file;
    weighed_at_ = offset;
    if (kept_ + to_come_ <= kept_limit_) refused_ = stopped_ = true;
  }

  // The most bytes of kept text the bytes of text in [begin, end) can give:
  // a byte of ASCII gives one (a tab up to four blanks, in code's
  // indentation), an entity up to two characters, a character of more
  // bytes, a byte that is not UTF-8 or a NUL one character, and one
  // character kLongestStandIn bytes at most.
  static size_t MostKept(const std::string& text, size_t begin, size_t end) {
    size_t most = 0;
    for (size_t i = begin; i < end; ++i) {
      const auto c = static_cast<uint8_t>(text[i]);
      most += c >= 0x80 || c == 0 ? kLongestStandIn
              : c == '&'          ? 2 * kLongestStandIn
              : c == '\t'         ? 4
                                  : 1;
    }
    return most;
  }

  enum class Mode { kNone, kHeading, kCode, kHtml, kCell };

  const std::vector<MarkdownFile>& files_;
  const int width_;
  PageFloor floor_;  // of the parts read
  bool refused_ = false;
  // The most text still to come (MostKept), once the floor passes the page
  // limit: from weighed_at_ in files_[weighed_file_] on.
  bool weighed_ = false;
  size_t to_come_ = 0, weighed_file_ = 0, weighed_at_ = 0;
  Transliterator& transliterator_;
  Diagnostics& diagnostics_;
  MarkdownDocument document_;
  // The text kept of all the files, against what a book can show.
  const size_t kept_limit_ = 2 * size_t{kMaxPages} * kMaxRows * static_cast<size_t>(width_);
  size_t kept_ = 0;
  bool stopped_ = false;

  // The file being read.
  int file_index_ = 0;
  const MarkdownFile* file_ = nullptr;
  const char* text_begin_ = nullptr;  // of the text the parser reads
  std::vector<size_t> line_starts_;
  SourceLocation where_;
  std::map<std::string, int> slug_counts_;
  int html_places_ = 0;
  SourceLocation html_where_;

  std::vector<Container> containers_;
  FlowBlock paragraph_;
  bool in_paragraph_ = false;
  Mode mode_ = Mode::kNone;
  int emphasis_ = 0;
  bool link_ = false;
  std::string link_text_, link_url_;
  SourceLocation link_where_;
  int heading_level_ = 0;
  std::string heading_utf8_;
  std::string raw_;
  SourceLocation raw_where_;
  Table table_;
  std::string cell_;
};

}  // namespace

MarkdownDocument ReadMarkdown(const std::vector<MarkdownFile>& files, int width, int rows,
                              int split_level, Transliterator& transliterator,
                              Diagnostics& diagnostics) {
  Reader reader(files, width, rows, split_level, transliterator, diagnostics);
  for (size_t i = 0; i < files.size(); ++i) reader.Read(static_cast<int>(i), files[i]);
  if (reader.refused()) diagnostics.Error({files[0].name, 0, 0}, PagesPastTheLimit());
  return reader.Take();
}

}  // namespace leafwell

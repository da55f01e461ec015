#include "tools/leafbook/markdown/markdown_import.h"

#include <md4c.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "book/limit_check.h"
#include "codepage/cp437.h"
#include "codepage/text.h"
#include "tools/leafbook/markdown/markdown_table.h"
#include "tools/leafbook/markdown/markdown_text.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr char kBullet[] = "\x07 ";    // •
constexpr char kQuoteBar[] = "\xb3 ";  // │
constexpr int kTabStop = 4;
constexpr size_t kMaxTitle = 200;

// Where a link leads inside the book: a section, at one of its blocks (-1:
// its start).
struct Anchor {
  int section = 0;
  int block = -1;
};

struct Section {
  int file = 0;
  int depth = 0;        // in the contents
  std::string heading;  // as shown: at the top of its pages, in the contents
  std::string title;    // its page's: the heading made unique, and cut short
  SourceLocation where;
  std::vector<FlowBlock> blocks;
};

struct PendingLink {
  int file = 0;
  std::string url;
  SourceLocation where;
};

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
  std::vector<std::vector<std::string>> rows;  // code page 437 cells
  std::vector<MD_ALIGN> aligns;
  size_t head_rows = 0;
};

std::string Spaces(size_t n) { return std::string(n, ' '); }

std::string Attribute(const MD_ATTRIBUTE& attribute) {
  return std::string(attribute.text, attribute.size);
}

bool HasScheme(const std::string& url) {
  if (url.rfind("//", 0) == 0) return true;
  size_t i = 0;
  while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' ||
                            url[i] == '-' || url[i] == '.')) {
    ++i;
  }
  return i > 0 && i < url.size() && url[i] == ':' &&
         std::isalpha(static_cast<unsigned char>(url[0]));
}

std::string CollapseBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class Importer {
 public:
  Importer(const MarkdownOptions& options, Diagnostics& diagnostics)
      : options_(options), width_(std::max(2, options.columns - 2)), diagnostics_(diagnostics) {}

  void Parse(int index, const std::vector<MarkdownFile>& files) {
    file_index_ = index;
    file_ = &files[index];
    line_starts_ = {0};
    for (size_t i = 0; i < file_->text.size(); ++i) {
      if (file_->text[i] == '\n') line_starts_.push_back(i + 1);
    }
    where_ = {file_->name, 1, 1};
    root_titled_ = false;
    file_has_sections_ = false;
    html_places_ = 0;
    anchors_.emplace_back();
    slug_counts_.clear();
    Section root;
    root.file = index;
    root.title = fs::path(file_->name).filename().string();
    root.title = Cp437(root.title);
    root.where = where_;
    current_section_ = static_cast<int>(sections_.size());
    file_roots_.push_back(current_section_);
    sections_.push_back(std::move(root));

    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
      return static_cast<Importer*>(self)->EnterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
      return static_cast<Importer*>(self)->LeaveBlock(type, detail);
    };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
      return static_cast<Importer*>(self)->EnterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE type, void* detail, void* self) {
      return static_cast<Importer*>(self)->LeaveSpan(type, detail);
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
      return static_cast<Importer*>(self)->Text(type, text, size);
    };
    if (md_parse(file_->text.data(), static_cast<MD_SIZE>(file_->text.size()), &parser, this) !=
        0) {
      diagnostics_.Error({file_->name, 0, 0}, "the Markdown parser gave up on this file");
    }
    EndParagraph();
    if (html_places_ > 0) {
      diagnostics_.Warning(html_where_, "raw HTML: its text is kept, its tags left out (" +
                                            std::to_string(html_places_) + " places)");
    }
  }

  ImportedBook Finish(const std::vector<MarkdownFile>& files) {
    ResolveLinks(files);
    AllocateTitles();
    AddContents();
    ImportedBook book;
    book.columns = options_.columns;
    LayOut(book);
    for (size_t i = 0; i < resolved_.size(); ++i) {
      if (resolved_[i]) targets_[i] = TitleAt(*resolved_[i]);
    }
    book.targets = targets_;
    CheckLimits(book);
    transliterator_.Report(diagnostics_);
    return book;
  }

 private:
  // --- Places and text -----------------------------------------------------

  void Locate(const char* text) {
    const char* begin = file_->text.data();
    if (text < begin || text > begin + file_->text.size()) return;
    const size_t offset = static_cast<size_t>(text - begin);
    const auto line = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) - 1;
    where_ = {file_->name, static_cast<int>(line - line_starts_.begin()) + 1,
              static_cast<int>(offset - *line) + 1};
  }

  std::string Cp437(const std::string& utf8) {
    std::string out;
    transliterator_.Append(utf8, out, where_);
    return out;
  }

  Section& section() { return sections_[current_section_]; }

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
    if (!empty) section().blocks.push_back(std::move(paragraph_));
    paragraph_ = {};
  }

  void AddText(const std::string& cp437, bool emphasis) {
    if (cp437.empty()) return;
    if (link_) {
      link_text_ += cp437;
      return;
    }
    if (!in_paragraph_) BeginParagraph();
    std::vector<TextRun>& runs = paragraph_.runs;
    if (!runs.empty() && runs.back().link < 0 && runs.back().emphasis == emphasis) {
      runs.back().text += cp437;
    } else {
      runs.push_back({cp437, emphasis, -1});
    }
  }

  int EnterBlock(MD_BLOCKTYPE type, void* detail) {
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
        section().blocks.push_back(BeginBlock(FlowBlock::Kind::kRule));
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

  void Heading() {
    std::string title;
    for (const TextRun& run : paragraph_.runs) title += run.text;
    title = CollapseBlanks(title);  // no blanks at either end
    std::string slug = HeadingSlug(heading_utf8_);
    const int seen = slug_counts_[slug]++;
    if (seen > 0) slug += "-" + std::to_string(seen);

    const bool claims_root = heading_level_ == 1 && !root_titled_ && !file_has_sections_;
    if (claims_root || heading_level_ <= options_.split_level) {
      in_paragraph_ = false;
      paragraph_ = {};
      if (title.empty()) title = "Section " + std::to_string(sections_.size() + 1);
      if (claims_root) {
        root_titled_ = true;
        section().title = title;
        section().where = where_;
      } else {
        Section next;
        next.file = file_index_;
        next.depth = std::max(0, heading_level_ - (root_titled_ ? 2 : 1)) + (file_index_ > 0);
        next.title = title;
        next.where = where_;
        current_section_ = static_cast<int>(sections_.size());
        sections_.push_back(std::move(next));
        file_has_sections_ = true;
      }
      anchors_.back().emplace(slug, Anchor{current_section_, -1});
      return;
    }
    // A deeper heading stays in the page, emphasised.
    for (TextRun& run : paragraph_.runs) run.emphasis = run.link < 0;
    anchors_.back().emplace(slug,
                            Anchor{current_section_, static_cast<int>(section().blocks.size())});
    EndParagraph();
  }

  void CodeBlock() {
    FlowBlock block = BeginBlock(FlowBlock::Kind::kVerbatim);
    if (!raw_.empty() && raw_.back() == '\n') raw_.pop_back();
    size_t start = 0;
    const int room = width_ - static_cast<int>(block.prefix.size());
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
      std::string row = Cp437(line);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      widest = std::max(widest, static_cast<int>(row.size()));
      block.rows.push_back({row, {}, -1, false});
      start = end + 1;
    }
    if (widest > room) {
      diagnostics_.Warning(raw_where_, "a code line of " + std::to_string(widest) +
                                           " characters is wider than the window's " +
                                           std::to_string(room) +
                                           "; it wraps, each part but the last ending in \xc2\xbb");
    }
    section().blocks.push_back(std::move(block));
  }

  void HtmlBlock() {
    const std::string text = CollapseBlanks(Cp437(StripTags(raw_)));
    if (text.find_first_not_of(' ') == std::string::npos) return;
    BeginParagraph();
    paragraph_.runs.push_back({text, false, -1});
    EndParagraph();
  }

  void TableBlock() {
    FlowBlock block = BeginBlock(FlowBlock::Kind::kVerbatim);
    const int room = width_ - static_cast<int>(block.prefix.size());
    bool fits = true;
    block.rows = DrawTable(table_.rows, table_.aligns, table_.head_rows, room, fits);
    block.break_wide = !fits;
    section().blocks.push_back(std::move(block));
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
        const int number = static_cast<int>(pending_.size());
        pending_.push_back({file_index_, link_url_, link_where_});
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
    const std::string piece(text, size);
    if (mode_ == Mode::kCode || mode_ == Mode::kHtml) {
      if (raw_.empty()) raw_where_ = where_;  // messages point at the block's first line
      raw_ += piece;
      return 0;
    }
    std::string utf8;
    switch (type) {
      case MD_TEXT_HTML:
        if (html_places_++ == 0) html_where_ = where_;
        return 0;
      case MD_TEXT_ENTITY:
        utf8 = DecodeEntity(piece);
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
    const std::string cp437 = Cp437(utf8);
    if (mode_ == Mode::kCell) {
      cell_ += cp437;
      return 0;
    }
    AddText(cp437, emphasis_ > 0);
    return 0;
  }

  // --- After the parse -----------------------------------------------------

  void ResolveLinks(const std::vector<MarkdownFile>& files) {
    std::vector<fs::path> paths;
    for (const MarkdownFile& file : files) {
      paths.push_back(fs::absolute(fs::path(file.name)).lexically_normal());
    }
    resolved_.assign(pending_.size(), std::nullopt);
    targets_.assign(pending_.size(), std::string());
    for (size_t i = 0; i < pending_.size(); ++i) {
      const PendingLink& link = pending_[i];
      if (HasScheme(link.url)) continue;
      const size_t hash = link.url.find('#');
      const std::string path = link.url.substr(0, hash);
      const std::string fragment = hash == std::string::npos ? "" : link.url.substr(hash + 1);
      int file = link.file;
      if (!path.empty()) {
        const fs::path wanted =
            (fs::absolute(fs::path(files[link.file].name)).parent_path() / PercentDecoded(path))
                .lexically_normal();
        const auto found = std::find(paths.begin(), paths.end(), wanted);
        if (found == paths.end()) continue;  // a file not in the book: shown as a reference
        file = static_cast<int>(found - paths.begin());
      }
      if (fragment.empty()) {
        resolved_[i] = Anchor{file_roots_[file], -1};
        continue;
      }
      const auto& anchors = anchors_[file];
      auto anchor = anchors.find(PercentDecoded(fragment));
      if (anchor == anchors.end()) anchor = anchors.find(HeadingSlug(PercentDecoded(fragment)));
      if (anchor != anchors.end()) {
        resolved_[i] = anchor->second;
      } else {
        diagnostics_.Warning(link.where, "no heading in " + files[file].name + " has the anchor #" +
                                             fragment + "; the link is shown as a reference");
      }
    }
    // Links that lead out of the book: the text, a number, and the address
    // listed at the section's end.
    for (Section& section : sections_) {
      std::vector<std::string> addresses;
      for (FlowBlock& block : section.blocks) {
        for (TextRun& run : block.runs) {
          if (run.link < 0 || resolved_[run.link]) continue;
          const std::string address = Cp437(pending_[run.link].url);
          run.link = -1;
          if (CollapseBlanks(run.text) == address || address.empty()) continue;
          auto at = std::find(addresses.begin(), addresses.end(), address);
          if (at == addresses.end()) at = addresses.insert(addresses.end(), address);
          run.text += '[' + std::to_string(at - addresses.begin() + 1) + ']';
        }
      }
      if (addresses.empty()) continue;
      section.blocks.emplace_back();
      section.blocks.back().kind = FlowBlock::Kind::kRule;
      FlowBlock list;
      list.kind = FlowBlock::Kind::kVerbatim;
      list.gap_before = false;
      for (size_t k = 0; k < addresses.size(); ++k) {
        list.rows.push_back({"[" + std::to_string(k + 1) + "] " + addresses[k], {}, -1, false});
      }
      section.blocks.push_back(std::move(list));
    }
  }

  std::string Unique(const std::string& title) {
    std::string candidate = title;
    for (int n = 2; !used_titles_.insert(candidate).second; ++n) {
      candidate = title + " (" + std::to_string(n) + ")";
    }
    return candidate;
  }

  // A page title is never shown, only looked up: a long heading's is cut,
  // so that no heading is too long for the format.
  void AllocateTitles() {
    for (Section& section : sections_) {
      section.heading = section.title;
      if (section.title.size() > kMaxTitle) section.title = section.title.substr(0, kMaxTitle);
      section.title = Unique(section.title);
    }
  }

  int LinkTo(const std::string& title) {
    const auto [at, inserted] = title_links_.emplace(title, static_cast<int>(targets_.size()));
    if (inserted) targets_.push_back(title);
    return at->second;
  }

  // Page 1 lists every other section, indented by depth.
  void AddContents() {
    Section& root = sections_[0];
    if (sections_.size() < 2) return;
    FlowBlock label;
    label.kind = FlowBlock::Kind::kParagraph;
    label.runs.push_back({"Contents", true, -1});
    root.blocks.push_back(std::move(label));
    for (size_t s = 1; s < sections_.size(); ++s) {
      FlowBlock entry;
      entry.kind = FlowBlock::Kind::kParagraph;
      const std::string indent = Spaces(2 * static_cast<size_t>(std::min(sections_[s].depth, 8)));
      entry.first_prefix = indent + kBullet;
      entry.prefix = indent + "  ";
      entry.gap_before = s == 1;
      entry.runs.push_back({sections_[s].heading, false, LinkTo(sections_[s].title)});
      root.blocks.push_back(std::move(entry));
    }
  }

  void LayOut(ImportedBook& book) {
    LayoutNotes notes;
    for (Section& section : sections_) {
      std::vector<size_t> first_rows;
      const std::vector<LaidRow> body = LayBlocks(section.blocks, width_, notes, &first_rows);
      PagePlan plan;
      plan.title = section.title;
      plan.heading = section.heading;
      plan.width = width_;
      plan.rows = options_.rows;
      plan.contents = sections_[0].title;
      plan.unique_title = [this](const std::string& title) { return Unique(title); };
      plan.link_to = [this](const std::string& title) { return LinkTo(title); };
      std::vector<LaidPage> pages = Paginate(body, plan);
      Placed placed;
      placed.first_rows = std::move(first_rows);
      for (LaidPage& page : pages) {
        placed.parts.push_back({page.first_body_row, page.title});
        book.pages.push_back(std::move(page));
      }
      placed_.push_back(std::move(placed));
    }
  }

  std::string TitleAt(const Anchor& anchor) const {
    const Placed& placed = placed_[anchor.section];
    if (anchor.block < 0 || static_cast<size_t>(anchor.block) >= placed.first_rows.size()) {
      return placed.parts.front().second;
    }
    const size_t row = placed.first_rows[anchor.block];
    std::string title = placed.parts.front().second;
    for (const auto& [first, part_title] : placed.parts) {
      if (first <= row) title = part_title;
    }
    return title;
  }

  void CheckLimits(const ImportedBook& book) {
    const SourceLocation whole{file_->name, 0, 0};
    if (static_cast<int>(book.pages.size()) > kMaxPages) {
      diagnostics_.Error(whole, "the document needs " + std::to_string(book.pages.size()) +
                                    " pages; a book holds at most " + std::to_string(kMaxPages) +
                                    " (a wider or taller window needs fewer)");
    }
    std::set<std::pair<std::string, std::string>> distinct;
    for (const LaidPage& page : book.pages) {
      size_t links = 0;
      for (const LaidRow& row : page.rows) {
        links += row.links.size();
        for (const LaidLink& link : row.links) distinct.emplace(book.targets[link.link], link.text);
      }
      if (static_cast<int>(links) > kMaxPageLinks) {
        diagnostics_.Error(whole, "the page \"" + Cp437ToUtf8(page.title) + "\" needs " +
                                      std::to_string(links) + " links; a page holds at most " +
                                      std::to_string(kMaxPageLinks));
      }
    }
    if (static_cast<int>(distinct.size()) > kMaxGlobalLinks) {
      diagnostics_.Error(whole, "the document needs " + std::to_string(distinct.size()) +
                                    " distinct links; a book holds at most " +
                                    std::to_string(kMaxGlobalLinks));
    }
  }

  struct Placed {
    std::vector<size_t> first_rows;                     // of each block, in the body
    std::vector<std::pair<size_t, std::string>> parts;  // first body row, title
  };

  enum class Mode { kNone, kHeading, kCode, kHtml, kCell };

  const MarkdownOptions options_;
  const int width_;
  Diagnostics& diagnostics_;
  Transliterator transliterator_;

  std::vector<Section> sections_;
  std::vector<int> file_roots_;
  std::vector<std::map<std::string, Anchor>> anchors_;  // per file
  std::vector<PendingLink> pending_;
  std::vector<std::optional<Anchor>> resolved_;
  std::vector<std::string> targets_;
  std::map<std::string, int> title_links_;
  std::set<std::string> used_titles_;
  std::vector<Placed> placed_;

  // The file being parsed.
  int file_index_ = 0;
  const MarkdownFile* file_ = nullptr;
  std::vector<size_t> line_starts_;
  SourceLocation where_;
  int current_section_ = 0;
  bool root_titled_ = false, file_has_sections_ = false;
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

ImportedBook ImportMarkdown(const std::vector<MarkdownFile>& files, const MarkdownOptions& options,
                            Diagnostics& diagnostics) {
  if (files.empty()) return {};
  Importer importer(options, diagnostics);
  for (size_t i = 0; i < files.size(); ++i) importer.Parse(static_cast<int>(i), files);
  return importer.Finish(files);
}

}  // namespace leafwell

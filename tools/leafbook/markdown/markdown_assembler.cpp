#include "tools/leafbook/markdown/markdown_assembler.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "book/limit_check.h"
#include "codepage/text.h"
#include "tools/leafbook/markdown/markdown_text.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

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

std::string Spaces(size_t n) { return std::string(n, ' '); }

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

bool HasText(const FlowBlock& block) {
  for (const TextRun& run : block.runs) {
    if (run.text.find_first_not_of(' ') != std::string::npos) return true;
  }
  return false;
}

class Assembler {
 public:
  Assembler(MarkdownDocument document, const std::vector<MarkdownFile>& files,
            const MarkdownOptions& options, Transliterator& transliterator,
            Diagnostics& diagnostics)
      : document_(std::move(document)),
        files_(files),
        options_(options),
        width_(std::max(2, options.columns - 2)),
        transliterator_(transliterator),
        diagnostics_(diagnostics) {}

  ImportedBook Run() {
    GatherSections();
    ResolveLinks();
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
    return book;
  }

 private:
  // Headings up to the split level start sections; the first level-1
  // heading of a file that has none of those yet titles the file's first
  // section instead. Deeper headings stay in the text, emphasised.
  void GatherSections() {
    part_anchors_.resize(document_.parts.size());
    int current = 0;
    bool root_titled = false, file_has_sections = false;
    for (size_t p = 0; p < document_.parts.size(); ++p) {
      MarkdownPart& part = document_.parts[p];
      if (part.level == 0) {
        Section root;
        root.file = part.file;
        root.title = part.title;
        root.where = part.where;
        current = static_cast<int>(sections_.size());
        file_roots_.push_back(current);
        sections_.push_back(std::move(root));
        root_titled = file_has_sections = false;
        part_anchors_[p] = {current, -1};
      } else {
        const bool claims_root = part.level == 1 && !root_titled && !file_has_sections;
        if (claims_root || part.level <= options_.split_level) {
          std::string title = part.title;
          if (title.empty()) title = "Section " + std::to_string(sections_.size() + 1);
          if (claims_root) {
            root_titled = true;
            sections_[current].title = title;
            sections_[current].where = part.where;
          } else {
            Section next;
            next.file = part.file;
            next.depth = std::max(0, part.level - (root_titled ? 2 : 1)) + (part.file > 0);
            next.title = title;
            next.where = part.where;
            current = static_cast<int>(sections_.size());
            sections_.push_back(std::move(next));
            file_has_sections = true;
          }
          part_anchors_[p] = {current, -1};
        } else {
          std::vector<FlowBlock>& blocks = sections_[current].blocks;
          part_anchors_[p] = {current, static_cast<int>(blocks.size())};
          for (TextRun& run : part.heading.runs) run.emphasis = run.link < 0;
          if (HasText(part.heading)) blocks.push_back(std::move(part.heading));
        }
      }
      std::vector<FlowBlock>& blocks = sections_[current].blocks;
      for (FlowBlock& block : part.blocks) blocks.push_back(std::move(block));
    }
  }

  std::string Cp437(const std::string& utf8, const SourceLocation& where) {
    std::string out;
    transliterator_.Append(utf8, out, where);
    return out;
  }

  void ResolveLinks() {
    std::vector<fs::path> paths;
    for (const MarkdownFile& file : files_) {
      paths.push_back(fs::absolute(fs::path(file.name)).lexically_normal());
    }
    const std::vector<MarkdownLink>& links = document_.links;
    resolved_.assign(links.size(), std::nullopt);
    targets_.assign(links.size(), std::string());
    for (size_t i = 0; i < links.size(); ++i) {
      const MarkdownLink& link = links[i];
      if (HasScheme(link.url)) continue;
      const size_t hash = link.url.find('#');
      const std::string path = link.url.substr(0, hash);
      const std::string fragment = hash == std::string::npos ? "" : link.url.substr(hash + 1);
      int file = link.file;
      if (!path.empty()) {
        const fs::path wanted =
            (fs::absolute(fs::path(files_[link.file].name)).parent_path() / PercentDecoded(path))
                .lexically_normal();
        const auto found = std::find(paths.begin(), paths.end(), wanted);
        if (found == paths.end()) continue;  // a file not in the book: shown as a reference
        file = static_cast<int>(found - paths.begin());
      }
      if (fragment.empty()) {
        resolved_[i] = Anchor{file_roots_[file], -1};
        continue;
      }
      const auto& anchors = document_.anchors[file];
      auto anchor = anchors.find(PercentDecoded(fragment));
      if (anchor == anchors.end()) anchor = anchors.find(HeadingSlug(PercentDecoded(fragment)));
      if (anchor != anchors.end()) {
        resolved_[i] = part_anchors_[anchor->second];
      } else {
        diagnostics_.Warning(link.where, "no heading in " + files_[file].name +
                                             " has the anchor #" + fragment +
                                             "; the link is shown as a reference");
      }
    }
    // Links that lead out of the book: the text, a number, and the address
    // listed at the section's end.
    for (Section& section : sections_) {
      std::vector<std::string> addresses;
      for (FlowBlock& block : section.blocks) {
        for (TextRun& run : block.runs) {
          if (run.link < 0 || resolved_[run.link]) continue;
          const MarkdownLink& link = links[run.link];
          const std::string address = Cp437(link.url, link.where);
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

  // The limits the compiler would find too, said here of the document as a
  // whole, so that import alone reports them.
  void CheckLimits(const ImportedBook& book) {
    const SourceLocation whole{files_.front().name, 0, 0};
    if (const std::string pages = CheckPageCount(static_cast<int>(book.pages.size()));
        !pages.empty()) {
      diagnostics_.Error(whole, pages + " (a wider or taller window needs fewer)");
    }
    std::set<std::pair<std::string, std::string>> distinct;
    for (const LaidPage& page : book.pages) {
      size_t links = 0;
      for (const LaidRow& row : page.rows) {
        links += row.links.size();
        for (const LaidLink& link : row.links) distinct.emplace(book.targets[link.link], link.text);
      }
      if (const std::string count = CheckPageLinkCount(static_cast<int>(links)); !count.empty()) {
        diagnostics_.Error(whole, "\"" + Cp437ToUtf8(page.title) + "\": " + count);
      }
    }
    if (const std::string count = CheckGlobalLinkCount(static_cast<int>(distinct.size()));
        !count.empty()) {
      diagnostics_.Error(whole, count);
    }
  }

  struct Placed {
    std::vector<size_t> first_rows;                     // of each block, in the body
    std::vector<std::pair<size_t, std::string>> parts;  // first body row, title
  };

  MarkdownDocument document_;
  const std::vector<MarkdownFile>& files_;
  const MarkdownOptions options_;
  const int width_;
  Transliterator& transliterator_;
  Diagnostics& diagnostics_;

  std::vector<Section> sections_;
  std::vector<int> file_roots_;
  std::vector<Anchor> part_anchors_;  // where each part of the document landed
  std::vector<std::optional<Anchor>> resolved_;
  std::vector<std::string> targets_;
  std::map<std::string, int> title_links_;
  std::set<std::string> used_titles_;
  std::vector<Placed> placed_;
};

}  // namespace

ImportedBook AssembleBook(MarkdownDocument document, const std::vector<MarkdownFile>& files,
                          const MarkdownOptions& options, Transliterator& transliterator,
                          Diagnostics& diagnostics) {
  return Assembler(std::move(document), files, options, transliterator, diagnostics).Run();
}

}  // namespace leafwell

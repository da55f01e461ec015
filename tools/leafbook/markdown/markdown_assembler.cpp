#include "tools/leafbook/markdown/markdown_assembler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "book/limit_check.h"
#include "book/limits.h"
#include "codepage/text.h"
#include "tools/leafbook/io/message_text.h"
#include "tools/leafbook/markdown/markdown_text.h"
#include "tools/leafbook/markdown/page_floor.h"

namespace leafwell {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxTitle = 200;
constexpr char kUnderline = static_cast<char>(0xC4);        // ─, under a heading in the text
constexpr char kDeeperUnderline = static_cast<char>(0xFA);  // ·, under the levels below it
constexpr char kPageRule = static_cast<char>(0xCD);         // ═, under a page's heading

// Where a link leads inside the book: a section, at one of its blocks (-1:
// its start).
struct Anchor {
  int section = 0;
  int block = -1;
};

// A node that starts pages, with what its pages show.
struct Section {
  int node = 0;
  int parent = -1;              // the section whose pages list this one
  std::string heading;          // as shown: at the top of its pages, in the lists
  std::string title;            // its page's: the heading made unique, and cut short
  bool heading_inline = false;  // the heading stands in the blocks, not at the top
  size_t top = 0;               // the blocks before this one are above the heading
  bool lists = false;           // its pages list the sections under it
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

// A link record of the book: its target's title and its text.
using LinkKey = std::pair<std::string_view, std::string_view>;
struct LinkKeyHash {
  size_t operator()(const LinkKey& key) const {
    const size_t first = std::hash<std::string_view>()(key.first);
    return first ^ (std::hash<std::string_view>()(key.second) + 0x9e3779b97f4a7c15 + (first << 6) +
                    (first >> 2));
  }
};

// A heading (or a file's start) and what stands under it, as a tree.
struct Node {
  int level = 0;  // 0: a file's start
  int parent = -1;
  std::vector<int> children;
  std::string title;  // as shown; empty when the heading has none
  SourceLocation where;
  FlowBlock heading;              // shown where the node stays in its parent's pages
  std::vector<FlowBlock> blocks;  // its own, up to its first sub-heading
  size_t lead = 0;       // the root: blocks that stand before the level-1 heading that titles it
  bool page = false;     // starts pages of its own
  std::string from, to;  // a group of sections: the titles of its first and last
  int section = -1;
};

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
        marks_(MarksFor(transliterator.page())),
        diagnostics_(diagnostics) {}

  ImportedBook Run() {
    BuildTree();
    for (int root : file_roots_) ChoosePages(root);
    GroupLongLists(0);  // and the other files' starts, under it
    node_anchors_.resize(nodes_.size());
    node_blocks_.resize(nodes_.size());
    GatherSections(0, -1);
    ResolveLinks();
    AllocateTitles();
    AddLists();
    ImportedBook book;
    book.columns = options_.columns;
    if (!LayOut(book)) {
      diagnostics_.Error({files_.front().name, 0, 0}, PagesPastTheLimit());
      return {};
    }
    for (size_t i = 0; i < resolved_.size(); ++i) {
      if (resolved_[i]) targets_[i] = TitleAt(*resolved_[i]);
    }
    book.targets = targets_;
    KeepLinksWithinTheLimit(book);
    CheckLimits(book);
    return book;
  }

 private:
  // Each heading under the nearest one before it of a higher level; a
  // file's first level-1 heading, before any of the levels that start
  // pages, titles the file's start instead. The files after the first
  // stand under the first.
  void BuildTree() {
    const int high = options_.split_level > 0 ? options_.split_level : 2;
    std::vector<int> open;
    bool titled = false, seen_high = false;
    node_of_part_.resize(document_.parts.size());
    part_offsets_.resize(document_.parts.size());
    for (size_t p = 0; p < document_.parts.size(); ++p) {
      MarkdownPart& part = document_.parts[p];
      const int index = static_cast<int>(nodes_.size());
      if (part.level == 0) {
        Node root;
        root.title = part.title;
        root.where = part.where;
        root.blocks = std::move(part.blocks);
        root.page = true;
        if (index > 0) {
          root.parent = 0;
          nodes_[0].children.push_back(index);
        }
        file_roots_.push_back(index);
        nodes_.push_back(std::move(root));
        open = {index};
        titled = part.named;
        seen_high = false;
        node_of_part_[p] = index;
        continue;
      }
      // Front matter's title, repeated as the heading, is one title.
      if (part.level == 1 && !seen_high && (!titled || part.title == nodes_[open.front()].title)) {
        Node& root = nodes_[open.front()];
        titled = true;
        if (!part.title.empty()) root.title = part.title;
        root.where = part.where;
        root.lead = root.blocks.size();
        part_offsets_[p] = root.lead;
        for (FlowBlock& block : part.blocks) root.blocks.push_back(std::move(block));
        node_of_part_[p] = open.front();
        continue;
      }
      seen_high = seen_high || part.level <= high;
      while (open.size() > 1 && nodes_[open.back()].level >= part.level) open.pop_back();
      Node node;
      node.level = part.level;
      node.parent = open.back();
      node.title = part.title;
      node.where = part.where;
      node.heading = std::move(part.heading);
      node.blocks = std::move(part.blocks);
      nodes_[open.back()].children.push_back(index);
      open.push_back(index);
      nodes_.push_back(std::move(node));
      node_of_part_[p] = index;
    }
  }

  // Nodes shown in their parent's pages: each heading, its blocks, and so
  // on down. anchors, when given, gets for each node the block of its
  // heading and the first of its own blocks.
  // A heading is emphasised and underlined, the first level below the
  // page's by a line, deeper ones by dots, so that headings differ from
  // code and from each other.
  void AppendInline(const std::vector<int>& children, std::vector<FlowBlock>& out,
                    std::vector<std::array<int, 3>>& anchors, int depth = 0) {
    for (int c : children) {
      Node& child = nodes_[c];
      const int heading_at = static_cast<int>(out.size());
      FlowBlock rule;
      if (InlineHeading(child, std::move(child.heading), depth, out, rule)) {
        out.push_back(std::move(rule));
      }
      anchors.push_back({c, heading_at, static_cast<int>(out.size())});
      // Each node's blocks go into one section: its own or its parent's.
      out.insert(out.end(), std::make_move_iterator(child.blocks.begin()),
                 std::make_move_iterator(child.blocks.end()));
      AppendInline(child.children, out, anchors, depth + 1);
    }
  }

  // The rows of what AppendInline would add, counted as CountRowsUpTo
  // counts them: laid a block at a time, the nodes left as they are.
  void CountInline(const std::vector<int>& children, RowCounter& counter, int depth = 0) const {
    for (int c : children) {
      if (counter.enough()) return;
      const Node& child = nodes_[c];
      std::vector<FlowBlock> heading;
      FlowBlock rule;
      if (InlineHeading(child, child.heading, depth, heading, rule)) {
        counter.Add(heading.front());
        counter.Add(rule);
      }
      for (const FlowBlock& block : child.blocks) counter.Add(block);
      CountInline(child.children, counter, depth + 1);
    }
  }

  // Whether the blocks of a node and of all below it take more than
  // enough rows, by the fewest each takes (page_floor.h): a lower bound of
  // what CountInline counts, so true only where counting would say so.
  bool FewestRowsPast(int n, size_t enough) const {
    size_t rows = 0;
    std::vector<int> open{n};
    while (!open.empty()) {
      const Node& node = nodes_[open.back()];
      open.pop_back();
      for (const FlowBlock& block : node.blocks) {
        rows += FewestRows(block, width_);
        if (rows > enough) return true;
      }
      open.insert(open.end(), node.children.begin(), node.children.end());
    }
    return false;
  }

  // A sub-heading shown in its parent's pages: its text emphasised, onto
  // the end of out, and the rule under it; false (out as it was) when it
  // has no text.
  bool InlineHeading(const Node& child, FlowBlock heading, int depth, std::vector<FlowBlock>& out,
                     FlowBlock& rule) const {
    for (TextRun& run : heading.runs) run.emphasis = run.link < 0;
    if (!HasText(heading)) return false;
    const std::string prefix = heading.prefix;
    out.push_back(std::move(heading));
    // Under the text, which its opening marker moves one cell right.
    const size_t width = static_cast<size_t>(width_);
    const size_t room = width - std::min(prefix.size(), width / 2) - 1;
    rule.kind = FlowBlock::Kind::kVerbatim;
    rule.first_prefix = rule.prefix = prefix;
    rule.gap_before = false;
    rule.rows.push_back({" " + std::string(std::min(child.title.size(), room),
                                           depth == 0 ? kUnderline : kDeeperUnderline),
                         {},
                         -1,
                         true});
    return true;
  }

  // Which of a page node's descendants start pages: those of the split
  // level and above when one is given; else a node's sub-headings when the
  // node would run over more than a few pages (a file's start always
  // lists its sections).
  void ChoosePages(int n) {
    Node& node = nodes_[n];
    bool split = node.level == 0;
    if (!split && options_.split_level == 0 && !node.children.empty()) {
      const size_t few = static_cast<size_t>(kFewPages * std::max(1, options_.rows - kFrameRows));
      // The fewest rows the blocks can take settle a long node without
      // laying it out; the others are counted row by row.
      split = FewestRowsPast(n, few);
      if (!split) {
        RowCounter counter(width_, few);
        for (const FlowBlock& block : node.blocks) counter.Add(block);
        CountInline(node.children, counter);
        split = counter.rows() > few;
      }
    }
    for (int c : node.children) {
      Node& child = nodes_[c];
      if (child.level == 0) continue;  // a file of its own
      child.page = options_.split_level > 0 ? child.level <= options_.split_level : split;
      if (child.page) ChoosePages(c);
    }
  }

  // Rows of a list that flows: the entries side by side.
  size_t FlowRows(const std::vector<int>& entries) const {
    std::vector<TextRun> runs;
    for (int c : entries) {
      if (!runs.empty()) runs.push_back({marks_.foot_separator, false, -1});
      runs.push_back({nodes_[c].title, false, 0});
    }
    return LayParagraph(std::move(runs), width_).size();
  }

  // A page node with more sections than its list shows on two pages lists
  // groups of them instead, each on a page of its own ("First to Last"),
  // so that every section stays a few presses from the contents.
  void GroupLongLists(int n) {
    const size_t room = static_cast<size_t>(std::max(1, options_.rows - kFrameRows - 2));
    std::vector<int> pages;
    for (int c : nodes_[n].children) {
      if (nodes_[c].page) pages.push_back(c);
    }
    for (int c : pages) GroupLongLists(c);
    while (pages.size() > room && FlowRows(pages) > 2 * room) {
      std::vector<int> groups;
      // Groups of one size, as few as the room allows.
      const size_t count = (pages.size() + room - 1) / room;
      const size_t size = (pages.size() + count - 1) / count;
      for (size_t first = 0; first < pages.size(); first += size) {
        const size_t last = std::min(pages.size(), first + size) - 1;
        Node group;
        group.level = nodes_[pages[first]].level;
        group.parent = n;
        group.page = true;
        group.from = nodes_[pages[first]].from.empty() ? nodes_[pages[first]].title
                                                       : nodes_[pages[first]].from;
        group.to =
            nodes_[pages[last]].to.empty() ? nodes_[pages[last]].title : nodes_[pages[last]].to;
        group.title = Shortened(group.from, 30) + " to " + Shortened(group.to, 30);
        group.where = nodes_[pages[first]].where;
        group.children.assign(pages.begin() + static_cast<long>(first),
                              pages.begin() + static_cast<long>(last) + 1);
        const int index = static_cast<int>(nodes_.size());
        for (int c : group.children) nodes_[c].parent = index;
        nodes_.push_back(std::move(group));
        groups.push_back(index);
      }
      // The page children come after any inline ones: replace them.
      std::vector<int>& children = nodes_[n].children;
      children.erase(
          std::remove_if(children.begin(), children.end(), [&](int c) { return nodes_[c].page; }),
          children.end());
      children.insert(children.end(), groups.begin(), groups.end());
      pages = std::move(groups);
    }
  }

  // The page nodes in document order, each a section: its blocks, the
  // nodes it shows inline, where each heading's anchor leads.
  void GatherSections(int n, int parent_section) {
    Node& node = nodes_[n];
    const int index = static_cast<int>(sections_.size());
    node.section = index;
    Section section;
    section.node = n;
    section.parent = parent_section;
    section.title = node.title.empty() ? "Section " + std::to_string(index + 1) : node.title;
    section.where = node.where;
    node_anchors_[n] = {index, -1};
    node_blocks_[n] = {index, 0};
    std::vector<FlowBlock> blocks;
    std::vector<std::array<int, 3>> anchors;
    if (node.lead > 0) {
      // Text before the heading that titles the page comes first.
      const auto lead = std::make_move_iterator(node.blocks.begin() + static_cast<long>(node.lead));
      blocks.assign(std::make_move_iterator(node.blocks.begin()), lead);
      FlowBlock heading;
      heading.runs.push_back({section.title, true, -1});
      blocks.push_back(std::move(heading));
      FlowBlock rule;
      rule.kind = FlowBlock::Kind::kVerbatim;
      rule.gap_before = false;
      rule.rows.push_back(
          {" " + std::string(std::min(section.title.size(), static_cast<size_t>(width_) - 1),
                             kPageRule),
           {},
           -1,
           true});
      blocks.push_back(std::move(rule));
      blocks.insert(blocks.end(), lead, std::make_move_iterator(node.blocks.end()));
      section.heading_inline = true;
      section.top = node.lead + 2;
    } else {
      blocks = std::move(node.blocks);
    }
    // Sub-headings that start no pages stand before any that do.
    std::vector<int> page_children, inline_children;
    for (int c : node.children) (nodes_[c].page ? page_children : inline_children).push_back(c);
    AppendInline(inline_children, blocks, anchors);
    for (const auto& [inline_node, heading, own] : anchors) {
      node_anchors_[inline_node] = {index, heading};
      node_blocks_[inline_node] = {index, own};
    }
    section.blocks = std::move(blocks);
    sections_.push_back(std::move(section));
    for (int c : page_children) GatherSections(c, index);
  }
  std::string ScreenBytes(const std::string& utf8, const SourceLocation& where) {
    std::string out;
    transliterator_.Append(utf8, out, where);
    return out;
  }

  // Where the reader's anchor landed in the sections.
  Anchor Place(const MarkdownAnchor& anchor) const {
    const int n = node_of_part_[static_cast<size_t>(anchor.part)];
    if (anchor.block < 0) return node_anchors_[n];
    const size_t local =
        part_offsets_[static_cast<size_t>(anchor.part)] + static_cast<size_t>(anchor.block);
    const Node& node = nodes_[n];
    const int heading = node.lead > 0 && local >= node.lead ? 2 : 0;  // the title put in
    Anchor at = node_blocks_[n];
    at.block += static_cast<int>(local) + heading;
    return at;
  }

  void ResolveLinks() {
    std::vector<fs::path> paths, folders;  // each file's, and the folder it is in
    for (const MarkdownFile& file : files_) {
      const fs::path absolute = fs::absolute(fs::path(file.name));
      paths.push_back(absolute.lexically_normal());
      folders.push_back(absolute.parent_path());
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
            (folders[static_cast<size_t>(link.file)] / PercentDecoded(path)).lexically_normal();
        const auto found = std::find(paths.begin(), paths.end(), wanted);
        if (found == paths.end()) continue;  // a file not in the book: shown as a reference
        file = static_cast<int>(found - paths.begin());
      }
      if (fragment.empty()) {
        resolved_[i] = Anchor{nodes_[file_roots_[file]].section, -1};
        continue;
      }
      const auto& anchors = document_.anchors[file];
      auto anchor = anchors.find(PercentDecoded(fragment));
      if (anchor == anchors.end()) anchor = anchors.find(HeadingSlug(PercentDecoded(fragment)));
      if (anchor != anchors.end()) {
        resolved_[i] = Place(anchor->second);
      } else {
        diagnostics_.Warning(link.where,
                             "no heading in " + files_[file].name + " has the anchor #" + fragment +
                                 "; the link is shown as a reference",
                             "links to an anchor no heading has");
      }
    }
    // Links that lead out of the book: the text, a number, and the address
    // listed at the section's end.
    for (Section& section : sections_) {
      std::vector<std::string> addresses;
      std::unordered_map<std::string, size_t> numbers;  // of each address, from 1
      for (FlowBlock& block : section.blocks) {
        for (TextRun& run : block.runs) {
          if (run.link < 0 || resolved_[run.link]) continue;
          const MarkdownLink& link = links[run.link];
          const std::string address = ScreenBytes(link.url, link.where);
          run.link = -1;
          if (CollapseBlanks(run.text) == address || address.empty()) continue;
          const auto [at, added] = numbers.emplace(address, addresses.size() + 1);
          if (added) addresses.push_back(address);
          run.text += '[' + std::to_string(at->second) + ']';
        }
      }
      if (addresses.empty()) continue;
      // On the page of the text before them, where they fit: never a page
      // of addresses alone.
      section.blocks.emplace_back();
      section.blocks.back().kind = FlowBlock::Kind::kRule;
      section.blocks.back().with_previous = true;
      FlowBlock list;
      list.kind = FlowBlock::Kind::kVerbatim;
      list.gap_before = false;
      list.with_previous = true;
      for (size_t k = 0; k < addresses.size(); ++k) {
        list.rows.push_back({"[" + std::to_string(k + 1) + "] " + addresses[k], {}, -1, false});
      }
      section.blocks.push_back(std::move(list));
    }
  }

  // The title, or the first of "title (2)", "title (3)", ... not yet used.
  // The search for a title goes on where the last one for it ended (the
  // ones before stay used), so that N equal headings take N steps, not N².
  std::string Unique(const std::string& title) {
    int& n = next_suffix_[title];
    std::string candidate = title;
    if (n == 0) n = 2;
    if (n > 2 || !used_titles_.insert(candidate).second) {
      do {
        candidate = title + " (" + std::to_string(n++) + ")";
      } while (!used_titles_.insert(candidate).second);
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

  // The sections a section's pages lead to, nested as deep as one page
  // holds (at least its own sub-sections), collected up to limit entries.
  void Collect(const std::vector<std::vector<int>>& children, int s, int depth, int deepest,
               size_t limit, std::vector<std::pair<int, int>>& out) const {
    for (int c : children[s]) {
      if (out.size() > limit) return;
      out.push_back({c, depth});
      if (depth < deepest) Collect(children, c, depth + 1, deepest, limit, out);
    }
  }

  // Each section that has sections of its own lists them, page 1 as the
  // contents: after its text where both fit its first page, else before
  // it, so that the list begins on the first page. A list longer than a page
  // flows, its entries side by side.
  void AddLists() {
    std::vector<std::vector<int>> children(sections_.size());
    for (size_t s = 1; s < sections_.size(); ++s) {
      children[static_cast<size_t>(sections_[s].parent)].push_back(static_cast<int>(s));
    }
    const size_t room = static_cast<size_t>(std::max(1, options_.rows - kFrameRows - 2));
    // Per section: where a list went in before the text, and its blocks.
    std::vector<std::pair<size_t, size_t>> inserted(sections_.size(), {SIZE_MAX, 0});
    for (size_t s = 0; s < sections_.size(); ++s) {
      if (children[s].empty()) continue;
      sections_[s].lists = true;
      std::vector<std::pair<int, int>> entries;
      Collect(children, static_cast<int>(s), 0, 0, room, entries);
      for (int deepest = 1; deepest < 8 && entries.size() <= room; ++deepest) {
        std::vector<std::pair<int, int>> deeper;
        Collect(children, static_cast<int>(s), 0, deepest, room, deeper);
        if (deeper.size() > room || deeper.size() == entries.size()) break;
        entries = std::move(deeper);
      }
      std::vector<FlowBlock> blocks;
      FlowBlock label;
      label.kind = FlowBlock::Kind::kParagraph;
      label.runs.push_back({s == 0 ? "Contents" : "In this section", true, -1});
      blocks.push_back(std::move(label));
      if (entries.size() > room) {
        FlowBlock flow;
        for (int c : children[s]) {
          if (!flow.runs.empty()) flow.runs.push_back({marks_.foot_separator, false, -1});
          flow.runs.push_back({sections_[c].heading, false, LinkTo(sections_[c].title)});
        }
        blocks.push_back(std::move(flow));
      }
      for (size_t e = 0; e < entries.size() && entries.size() <= room; ++e) {
        const auto [c, depth] = entries[e];
        FlowBlock entry;
        entry.kind = FlowBlock::Kind::kParagraph;
        const std::string indent = Spaces(2 * static_cast<size_t>(depth));
        entry.first_prefix = indent + kBullet;
        entry.prefix = indent + "  ";
        entry.gap_before = e == 0;
        entry.runs.push_back({sections_[c].heading, false, LinkTo(sections_[c].title)});
        blocks.push_back(std::move(entry));
      }
      Section& section = sections_[s];
      // The first page's rows below its heading and above its foot.
      const size_t heading = section.heading_inline
                                 ? 0
                                 : LayParagraph({{section.heading, true, -1}}, width_).size() + 1;
      const size_t first_page =
          static_cast<size_t>(std::max(1, options_.rows - 2 - static_cast<int>(heading)));
      RowCounter counter(width_, first_page);
      for (const FlowBlock& block : section.blocks) counter.Add(block);
      for (const FlowBlock& block : blocks) counter.Add(block);
      if (counter.rows() <= first_page) {
        section.blocks.insert(section.blocks.end(), std::make_move_iterator(blocks.begin()),
                              std::make_move_iterator(blocks.end()));
        continue;
      }
      const size_t at = std::min(section.top, section.blocks.size());
      section.blocks.insert(section.blocks.begin() + static_cast<long>(at), blocks.begin(),
                            blocks.end());
      inserted[s] = {at, blocks.size()};
    }
    // Links into a section whose list went in before its text lead as far
    // down as that text moved.
    for (std::optional<Anchor>& anchor : resolved_) {
      if (!anchor || anchor->block < 0) continue;
      const auto [at, count] = inserted[static_cast<size_t>(anchor->section)];
      if (static_cast<size_t>(anchor->block) >= at) anchor->block += static_cast<int>(count);
    }
  }

  // At most size characters, a cut one ending in "...".
  static std::string Shortened(const std::string& text, size_t size) {
    if (text.size() <= size) return text;
    return text.substr(0, size > 3 ? size - 3 : 0) + "...";
  }

  // Every page's foot: the contents, the section that lists this one, and
  // where Page Down leads. The next page is the viewer's own step (its
  // arrow and Page Down), so it costs no link.
  std::vector<TextRun> Foot(size_t s, size_t k, size_t count) {
    std::vector<TextRun> runs;
    size_t used = 0;
    const auto link = [&](const std::string& text, const std::string& title) {
      if (!runs.empty()) runs.push_back({marks_.foot_separator, false, -1}), used += 3;
      runs.push_back({text, false, LinkTo(title)});
      used += text.size() + 2;
    };
    if (s != 0 || k > 1) link(kContentsText, sections_[0].title);
    const int parent = sections_[s].parent;
    if (parent > 0) {
      link("\x1e " + Shortened(sections_[parent].heading, static_cast<size_t>(width_) / 3),
           sections_[parent].title);
    }
    std::string next;
    if (k < count) {
      next = "(" + std::to_string(k + 1) + "/" + std::to_string(count) + ")";
    } else if (s + 1 < sections_.size()) {
      next = sections_[s + 1].heading;
    }
    if (next.empty()) return runs;
    const std::string step = kPageDownText;
    const size_t separator = runs.empty() ? 0 : 3;
    const size_t width = static_cast<size_t>(width_);
    if (used + separator + step.size() + 4 > width) return runs;
    if (!runs.empty()) runs.push_back({marks_.foot_separator, false, -1});
    runs.push_back({step + Shortened(next, width - used - separator - step.size()), false, -1});
    return runs;
  }

  // False, having stopped, as soon as the pages pass the format's limit.
  bool LayOut(ImportedBook& book) {
    LayoutNotes notes;
    for (size_t s = 0; s < sections_.size(); ++s) {
      if (book.pages.size() > static_cast<size_t>(kMaxPages)) return false;
      Section& section = sections_[s];
      std::vector<size_t> first_rows;
      std::vector<LaidRow> body = LayBlocks(section.blocks, width_, notes, &first_rows, marks_);
      PagePlan plan;
      plan.marks = marks_;
      plan.title = section.title;
      plan.heading = section.heading;
      plan.heading_on_first = !section.heading_inline;
      plan.heading_rule = kPageRule;
      plan.width = width_;
      plan.rows = options_.rows;
      plan.unique_title = [this](const std::string& title) { return Unique(title); };
      plan.link_to = [this](const std::string& title) { return LinkTo(title); };
      plan.foot = [this, s](size_t k, size_t count) { return Foot(s, k, count); };
      std::vector<LaidPage> pages = Paginate(std::move(body), plan);
      Placed placed;
      placed.first_rows = std::move(first_rows);
      for (LaidPage& page : pages) {
        page.lists = section.lists;
        placed.parts.push_back({page.first_body_row, page.title});
        book.pages.push_back(std::move(page));
      }
      placed_.push_back(std::move(placed));
    }
    // Every page as tall as the tallest, so that the feet stay on one row
    // while Page Down reads on from each page to the next.
    size_t height = 0;
    for (const LaidPage& page : book.pages) height = std::max(height, page.rows.size());
    for (LaidPage& page : book.pages) {
      const auto foot = page.rows.end() - static_cast<long>(page.foot_rows);
      if (page.foot_rows > 0) page.rows.insert(foot, height - page.rows.size(), LaidRow{});
      page.continues = true;
    }
    if (!book.pages.empty()) book.pages.back().continues = false;
    return true;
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
  // A document whose own links to its headings would take the book past
  // the links it holds: the last of them are shown as their text instead,
  // so that a document is limited by its pages. The contents, the lists
  // and the feet, which lead to every page, keep theirs.
  void KeepLinksWithinTheLimit(ImportedBook& book) {
    // Target and text, one link record: views into the book, which keeps
    // its titles and texts while they are looked at.
    using Key = LinkKey;
    const int own = static_cast<int>(document_.links.size());  // numbers below: the document's
    std::unordered_map<Key, bool, LinkKeyHash> made;           // by the import too
    std::vector<Key> order;                                    // of first use
    for (const LaidPage& page : book.pages) {
      for (const LaidRow& row : page.rows) {
        for (const LaidLink& link : row.links) {
          const auto [at, inserted] =
              made.emplace(Key{book.targets[link.link], link.text}, link.link >= own);
          if (inserted) order.push_back(at->first);
          at->second = at->second || link.link >= own;
        }
      }
    }
    if (made.size() <= static_cast<size_t>(kMaxGlobalLinks)) return;
    const size_t excess = made.size() - static_cast<size_t>(kMaxGlobalLinks);
    // Copied: the links dropped from a row move the texts the views see.
    std::set<std::pair<std::string, std::string>> dropped;
    for (auto key = order.rbegin(); key != order.rend() && dropped.size() < excess; ++key) {
      if (!made[*key]) dropped.emplace(key->first, key->second);
    }
    if (dropped.empty()) return;
    for (LaidPage& page : book.pages) {
      for (LaidRow& row : page.rows) {
        std::erase_if(row.links, [&](const LaidLink& link) {
          return dropped.count({book.targets[link.link], link.text}) > 0;
        });
      }
    }
    diagnostics_.Warning({files_.front().name, 0, 0},
                         "the document's links make " + std::to_string(made.size()) +
                             " distinct links, more than a book holds; its last " +
                             std::to_string(dropped.size()) + " are shown as their text");
  }

  void CheckLimits(const ImportedBook& book) {
    const SourceLocation whole{files_.front().name, 0, 0};
    if (const std::string pages = CheckPageCount(static_cast<int>(book.pages.size()));
        !pages.empty()) {
      diagnostics_.Error(whole, pages + " (a wider or taller window needs fewer)");
    }
    std::unordered_set<LinkKey, LinkKeyHash> distinct;  // into the book
    for (const LaidPage& page : book.pages) {
      size_t links = 0;
      for (const LaidRow& row : page.rows) {
        links += row.links.size();
        for (const LaidLink& link : row.links) distinct.emplace(book.targets[link.link], link.text);
      }
      if (const std::string count = CheckPageLinkCount(static_cast<int>(links)); !count.empty()) {
        diagnostics_.Error(whole,
                           Quoted(ToUtf8(transliterator_.page(), page.title)) + ": " + count);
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
  const ScreenMarks marks_;  // of the book's code page
  Diagnostics& diagnostics_;

  std::vector<Node> nodes_;
  std::vector<int> node_of_part_;
  std::vector<int> file_roots_;  // nodes
  std::vector<Section> sections_;
  std::vector<size_t> part_offsets_;  // of each part's blocks in its node's
  std::vector<Anchor> node_anchors_;  // where each node's heading landed
  std::vector<Anchor> node_blocks_;   // and the first of its own blocks
  std::vector<std::optional<Anchor>> resolved_;
  std::vector<std::string> targets_;
  // Looked up a few times for each page, never walked in order.
  std::unordered_map<std::string, int> title_links_;
  std::unordered_set<std::string> used_titles_;
  std::unordered_map<std::string, int> next_suffix_;  // where Unique goes on for each title
  std::vector<Placed> placed_;
};

}  // namespace

ImportedBook AssembleBook(MarkdownDocument document, const std::vector<MarkdownFile>& files,
                          const MarkdownOptions& options, Transliterator& transliterator,
                          Diagnostics& diagnostics) {
  return Assembler(std::move(document), files, options, transliterator, diagnostics).Run();
}

}  // namespace leafwell

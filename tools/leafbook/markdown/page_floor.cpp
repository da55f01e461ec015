#include "tools/leafbook/markdown/page_floor.h"

#include <algorithm>

#include "book/limits.h"

namespace leafwell {

std::string PagesPastTheLimit() {
  return "the book would have more than " + std::to_string(kMaxPages) + " pages; a book has 1 to " +
         std::to_string(kMaxPages) +
         " (a wider or taller window needs fewer); the document is laid out no further";
}

PageFloor::PageFloor(int width, int rows, int split_level)
    : width_(width), rows_(static_cast<size_t>(std::max(1, rows))), split_(split_level > 0) {}

size_t FewestRows(const FlowBlock& block, int width) {
  switch (block.kind) {
    case FlowBlock::Kind::kParagraph: {
      // Each byte but a blank is a cell, and a row holds at most width.
      const auto row = static_cast<size_t>(std::max(2, width));
      size_t cells = 0;
      for (const TextRun& run : block.runs) {
        cells += run.text.size() -
                 static_cast<size_t>(std::count(run.text.begin(), run.text.end(), ' '));
      }
      return (cells + row - 1) / row;
    }
    case FlowBlock::Kind::kVerbatim:
      // A row each at least, with text where the line has some.
      return static_cast<size_t>(std::count_if(
          block.rows.begin(), block.rows.end(),
          [](const LaidRow& row) { return row.text.find_first_not_of(' ') != std::string::npos; }));
    case FlowBlock::Kind::kRule:
      return 1;
  }
  return 0;
}

void PageFloor::Begin(const std::vector<MarkdownPart>& parts) {
  if (split_ || parts.empty()) return;
  if (parts.size() > 1 && counted_) {
    for (const FlowBlock& block : parts[parts.size() - 2].blocks) {
      group_.back().rows += FewestRows(block, width_);
    }
  }
  counted_ = true;
  const MarkdownPart& part = parts.back();
  if (part.level == 0) {
    EndGroup();
    group_.push_back({0, 0});
    root_title_ = part.title;
    titled_ = part.named;
    seen_high_ = false;
    return;
  }
  // The level-1 heading that titles the file's start, as the assembler's
  // tree takes it: its blocks are the start's, whose group may have ended,
  // so they are left uncounted.
  if (part.level == 1 && !seen_high_ && (!titled_ || part.title == root_title_)) {
    counted_ = false;
    titled_ = true;
    if (!part.title.empty()) root_title_ = part.title;
    return;
  }
  seen_high_ = seen_high_ || part.level <= 2;
  // Under the file's start when no open heading is of a higher level.
  if (group_.empty() || group_.front().level == 0 || part.level <= group_.front().level) {
    EndGroup();
  }
  group_.push_back({part.level, 0});
}

size_t PageFloor::PagesFor(size_t rows, size_t room) const {
  return std::max<size_t>(1, (rows + room - 1) / room);
}

PageFloor::Subtree PageFloor::Count(size_t& at) const {
  const Heading& node = group_[at++];
  Subtree tree{node.rows, 0};
  size_t below = 0;  // the sub-headings' pages, when they start pages
  while (at < group_.size() && group_[at].level > node.level) {
    const Subtree child = Count(at);
    tree.rows += child.rows;
    below += child.pages;
  }
  // A file's start is the contents or a file's first page, which may show
  // no heading or foot; a heading's page shows both.
  const size_t room =
      node.level == 0 ? rows_ : std::max<size_t>(1, rows_ - std::min<size_t>(rows_, kFrameRows));
  const size_t few = static_cast<size_t>(kFewPages) * room;
  const bool split = node.level == 0 || tree.rows > few;
  tree.pages = split ? PagesFor(node.rows, room) + below : PagesFor(tree.rows, room);
  return tree;
}

void PageFloor::EndGroup() {
  for (size_t at = 0; at < group_.size();) pages_ += Count(at).pages;
  group_.clear();
}

}  // namespace leafwell

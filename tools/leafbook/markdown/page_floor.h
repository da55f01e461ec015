// The fewest pages a document's book takes, known from its first parts:
// so that the reader refuses a document past the format's page limit as
// soon as that is certain, not after reading it to its end.
//
// The parts are grouped as the assembler's tree groups them at its top: a
// file's start (with the level-1 heading that titles it), and each heading
// that stands under the file's start, with every part below it. When no
// split level is given, each such group starts pages of its own, and the
// sections of one group come before those of the next; so the groups
// before the last one begun take pages() pages at least, all of them
// before the book's last section.
//
// A group's pages are counted as the assembler chooses them: a heading
// whose rows with its sub-headings' pass a few pages has its sub-headings
// start pages, each a page at least. Every row with text of a block is on
// some page, and a page other than the contents shows at most the
// window's rows less its heading and foot (two rows each at least).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/leafbook/markdown/markdown_document.h"

namespace leafwell {

// How many pages a section may run over before its sub-headings start
// pages of their own (the assembler's choice).
inline constexpr int kFewPages = 3;
// Rows of a page that its heading and its foot take, at least.
inline constexpr int kFrameRows = 4;

// The fewest rows with text a block lays out into in rows of width cells:
// a paragraph's cells but its blanks over the width, a verbatim block's
// lines with text, a rule's one.
size_t FewestRows(const FlowBlock& block, int width);

// The assembler's refusal of a book past the page limit, before its last
// section is laid out; the reader gives it too when it is certain.
std::string PagesPastTheLimit();

class PageFloor {
 public:
  // width: the cells of text in a row; rows: the window's rows. With a split
  // level the groups need not start pages: pages() stays 0.
  PageFloor(int width, int rows, int split_level);

  // parts.back() has just begun; the parts before it are complete.
  void Begin(const std::vector<MarkdownPart>& parts);

  // At least this many pages come before the last group begun.
  size_t pages() const { return pages_; }

 private:
  struct Heading {
    int level = 0;
    size_t rows = 0;  // of its own blocks
  };
  struct Subtree {
    size_t rows = 0;   // its own and its sub-headings'
    size_t pages = 0;  // the fewest, as a page of its own
  };
  Subtree Count(size_t& at) const;  // of group_[at], at moved past its sub-headings
  size_t PagesFor(size_t rows, size_t room) const;
  void EndGroup();

  const int width_;
  const size_t rows_;
  const bool split_;
  size_t pages_ = 0;
  // The group begun last: its first entry the file's start (level 0) or
  // the heading under it.
  std::vector<Heading> group_;
  bool counted_ = false;  // the part begun last adds its rows to group_.back()
  // The file being read, as the assembler's tree sees its top.
  std::string root_title_;
  bool titled_ = false, seen_high_ = false;
};

}  // namespace leafwell

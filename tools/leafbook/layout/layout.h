// The layout engine: flowing content (paragraphs, verbatim lines, rules)
// laid into the rows of a window of a given width, and rows laid into pages
// of at most a given height. Used by @flow pages and by the Markdown import.
//
// In a laid row an emphasis marker takes a cell. Where a span begins or
// ends beside a blank, the marker takes the blank's place; elsewhere it is
// a cell of its own, and wrapping counts it. So that no word is split and
// no blank added, a span that begins or ends inside a word (or beside its
// punctuation) covers the whole word, and two emphasised words keep the
// blank between them inside one span. A span broken across rows is
// closed at the row's end and opened again on the next. A link's text stays
// on one row (one longer than a row becomes a link on each row it needs,
// broken at a blank where it has one) and has a blank cell (or the row's
// edge) on either side, since the link colour covers one cell beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codepage/code_page.h"

namespace leafwell {

// A stretch of text with one look: code page 437 bytes, emphasised or not,
// or the text of a link. link is the caller's number for the link's target.
struct TextRun {
  std::string text;
  bool emphasis = false;
  int link = -1;  // -1: not a link
};

struct LaidLink {
  int column = 0;    // of the text's first character, 1-based
  std::string text;  // code page 437 bytes
  int link = 0;      // the caller's number, from TextRun::link
};

// One window row: code page 437 bytes with emphasis markers, link texts in
// place.
struct LaidRow {
  std::string text;
  std::vector<LaidLink> links;
  int origin = -1;  // the caller's number for where the row came from
  // Goes on the same page as the row before it when it can (the lines of
  // one table row, the parts of one broken line).
  bool with_previous = false;
  // A table's rows below its heading: the heading's rows, shown again at
  // the top of a page the table goes on to.
  std::shared_ptr<const std::vector<LaidRow>> heading = nullptr;
};

struct FlowBlock {
  enum class Kind {
    kParagraph,  // runs, wrapped at blanks
    kVerbatim,   // rows, kept as they are
    kRule,       // a line across the width
  };
  Kind kind = Kind::kParagraph;
  std::vector<TextRun> runs;  // kParagraph
  std::vector<LaidRow> rows;  // kVerbatim
  // A verbatim row wider than the width: broken with a continuation mark at
  // the end of each part (true, for code), or kept as it is (false, for rows
  // an author placed by hand).
  bool break_wide = true;
  std::string first_prefix;  // cells before the block's first row (a bullet)
  std::string prefix;        // cells before each further row (the hanging indent)
  bool gap_before = true;    // a blank row between this block and the one before
  int origin = -1;           // given to its rows that have none
  // Its rows, and the blank row before it, stay on the page of the row
  // before them where they can (the addresses listed after a section).
  bool with_previous = false;
  // kVerbatim: code, each row between two emphasis markers, so that it
  // shows in the emphasis colour; wide rows break at a blank or
  // punctuation where the row has one.
  bool code = false;
};

// Marks the end of a verbatim row's part that continues on the next row.
inline constexpr char kContinuationMark = static_cast<char>(0xAF);  // »

struct LayoutNotes {
  int broken_rows = 0;  // verbatim rows that were wider than the width
};

// The marks the layout draws among a book's text, as bytes of its code page:
// code page 437's (kContinuationMark, kFootSeparator), and stand-ins where
// another page has other letters at their bytes.
struct ScreenMarks {
  char continuation = kContinuationMark;  // », else → (1Ah)
  std::string foot_separator;             // " · ", else " • "
};
ScreenMarks MarksFor(const CodePage& page);

// Lays the blocks into rows of at most width cells (width >= 2). When
// first_rows is given, it gets the index of each block's first row.
std::vector<LaidRow> LayBlocks(const std::vector<FlowBlock>& blocks, int width, LayoutNotes& notes,
                               std::vector<size_t>* first_rows = nullptr,
                               const ScreenMarks& marks = MarksFor(CodePage437()));

// How many rows the blocks take, counted only until there are more than
// enough: exact up to enough, some number above it past that. For a
// question of whether they fit, without laying out what does not matter.
size_t CountRowsUpTo(const std::vector<FlowBlock>& blocks, int width, size_t enough);

// CountRowsUpTo a block at a time, for blocks that are not in one vector:
// each added block is laid below the ones before it until there are more
// than enough rows; the blocks added after that are not looked at.
class BlockLayout;
class RowCounter {
 public:
  RowCounter(int width, size_t enough);
  ~RowCounter();
  void Add(const FlowBlock& block);
  bool enough() const;  // more rows than enough: what follows changes nothing
  size_t rows() const;

 private:
  std::unique_ptr<LayoutNotes> notes_;
  std::unique_ptr<BlockLayout> layout_;
  size_t enough_;
};

// One run of text laid as a paragraph on its own.
std::vector<LaidRow> LayParagraph(std::vector<TextRun> runs, int width);

// How a section's rows become pages.
struct PagePlan {
  std::string title;             // of the first page; the others are "Title (2/3)"
  std::string heading;           // shown emphasised at the top of every page; empty for none
  bool heading_on_first = true;  // false: the first page shows the heading in its text
  char heading_rule = 0;  // drawn under the heading in place of the blank row below it; 0: none
  int width = 0;          // cells of text in a row
  int rows = 0;           // rows of the window, at most
  std::string contents;   // the contents page's title; empty for none
  // Makes a title unique in the book (given "Title (2/3)", may return another).
  std::function<std::string(const std::string&)> unique_title;
  // The caller's link number for a link to the page with this title.
  std::function<int(const std::string&)> link_to;
  // When given: the foot of page k of count (from 1), on every page, a
  // single one too, in place of the links to the previous, next and
  // contents page; empty runs for no foot. It should lay out in one row: a
  // longer one is cut to the rows the first page's took. The pages are not
  // padded; their foot rows are counted in LaidPage::foot_rows. Asked once
  // for each k and count.
  std::function<std::vector<TextRun>(size_t k, size_t count)> foot;
  ScreenMarks marks = MarksFor(CodePage437());  // of the book's code page
};

struct LaidPage {
  std::string title;
  std::vector<LaidRow> rows;
  bool continues = false;     // another page of the same section follows
  size_t first_body_row = 0;  // the body's rows from here on are on this page
  size_t foot_rows = 0;       // with PagePlan::foot: its rows at the end, the blank above included
  bool lists = false;         // it lists pages, whose links may share first letters
};

// The section's rows on as many pages as they need. More than one page:
// each is numbered in its heading and ends with links to the previous and
// next page and to the contents. A window lower than a heading, a row of
// text and the foot gives pages with more rows than plan.rows.
std::vector<LaidPage> Paginate(std::vector<LaidRow> body, const PagePlan& plan);

// The link texts of the foot row, code page 437.
inline constexpr char kPreviousText[] = "\x11 Previous";  // ◄ Previous
inline constexpr char kContentsText[] = "\x1e Contents";  // ▲ Contents
inline constexpr char kNextText[] = "Next \x10";          // Next ►
// Between two links of a foot row: each link's colour takes the blank
// beside it, so the dot keeps them apart.
inline constexpr char kFootSeparator[] = " \xfa ";  // ·

}  // namespace leafwell

#include "tools/leafbook/layout/layout.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>

#include "book/emphasis_marker.h"

namespace leafwell {
namespace {

constexpr char kMarker = static_cast<char>(kEmphasisMarker);
constexpr char kRuleCharacter = static_cast<char>(0xC4);  // ─

// One cell of flowing text before markers and link blanks are placed.
// instance tells links apart: two links to one target are two instances.
struct Cell {
  char ch = ' ';
  bool emphasis = false;
  int instance = -1;
};

using Cells = std::vector<Cell>;

// A word: the cells between two blanks, [begin, end) of its paragraph's.
// plain: no cell of it is emphasised or a link's, so that a walk outside
// spans and links writes its cells as they are.
struct Word {
  size_t begin = 0, end = 0;
  bool plain = true;
};

// A row's text as the walk below writes it, and a stand-in that keeps only
// its length and end: the same walk measures a row without building it.
class BuiltText {
 public:
  bool empty() const { return text_.empty(); }
  size_t size() const { return text_.size(); }
  char back() const { return text_.back(); }
  void set_back(char c) { text_.back() = c; }
  void push(char c) { text_ += c; }
  void reserve(size_t size) { text_.reserve(size); }
  std::string From(size_t at) const { return text_.substr(at); }
  // The text without its trailing blanks.
  std::string Trimmed() {
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    return std::move(text_);
  }

 private:
  std::string text_;
};

class MeasuredText {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  char back() const { return last_; }
  void set_back(char c) {
    last_ = c;
    if (c != ' ') blanks_ = 0;
  }
  // count cells, none of them a blank, the last of them last.
  void PushWord(size_t count, char last) {
    size_ += count;
    last_ = last;
    blanks_ = 0;
  }
  void push(char c) {
    ++size_;
    last_ = c;
    blanks_ = c == ' ' ? blanks_ + 1 : 0;
  }
  size_t TrimmedSize() const { return size_ - blanks_; }

 private:
  size_t size_ = 0, blanks_ = 0;  // blanks_: how many at the end
  char last_ = 0;
};

// Places markers and link blanks, cell by cell: Text is BuiltText for the
// row itself, MeasuredText for its width alone. A walk can be copied and
// continued, so a word is tried at the end of a row without walking the
// row again.
template <class Text>
class RowWalk {
 public:
  // links: the laid links, filled only when building (null when measuring);
  // targets: instance to the caller's link number.
  void Put(const Cell& cell, std::vector<LaidLink>* links, const std::vector<int>& targets) {
    const int instance = cell.instance;
    const bool want = cell.emphasis && instance < 0;
    if (link_ >= 0 && instance != link_) {
      CloseLink(links);
      if (cell.ch != ' ') text_.push(' ');
      guarded_ = cell.ch != ' ' ? text_.size() - 1 : text_.size();
      link_ = -1;
    }
    if (open_ && !want) {
      open_ = false;
      if (cell.ch == ' ' && instance < 0) {
        text_.push(kMarker);  // the marker takes the blank's place
        return;
      }
      text_.push(kMarker);
    }
    if (instance >= 0 && instance != link_) {
      if (!text_.empty() && text_.back() != ' ') text_.push(' ');
      link_ = instance;
      if (links) links->push_back({static_cast<int>(text_.size()) + 1, {}, targets[instance]});
    }
    if (want && !open_) {
      // The blank behind a link's text is the link's: a marker never takes it.
      if (!text_.empty() && text_.back() == ' ' && text_.size() - 1 != guarded_) {
        text_.set_back(kMarker);
      } else {
        text_.push(kMarker);
      }
      open_ = true;
    }
    text_.push(cell.ch);
  }

  // The text of the link being written, once its last cell is: the bytes
  // written since its column, which are its cells' alone.
  void CloseLink(std::vector<LaidLink>* links) {
    if constexpr (std::is_same_v<Text, BuiltText>) {
      if (links && link_ >= 0) links->back().text = text_.From(links->back().column - 1);
    }
  }

  // Outside spans and links, where a plain word's cells are written as they
  // are.
  bool Plain() const { return !open_ && link_ < 0; }
  Text& text() { return text_; }

  // The row's width once ended (an open span closed, trailing blanks off).
  int Width() const {
    Text end = text_;
    if (open_) end.push(kMarker);
    return static_cast<int>(end.TrimmedSize());
  }

  bool open() const { return open_; }

 private:
  Text text_;
  bool open_ = false;
  int link_ = -1;
  size_t guarded_ = std::string::npos;
};

int MeasureRow(const Cells& cells, const std::vector<int>& targets) {
  RowWalk<MeasuredText> walk;
  for (const Cell& cell : cells) walk.Put(cell, nullptr, targets);
  return walk.Width();
}

LaidRow BuildRow(const Cells& cells, const std::vector<int>& targets) {
  // Most rows have no span or link: the walk would write their cells as
  // they are.
  if (std::none_of(cells.begin(), cells.end(),
                   [](const Cell& cell) { return cell.emphasis || cell.instance >= 0; })) {
    std::string text(cells.size(), ' ');
    for (size_t i = 0; i < cells.size(); ++i) text[i] = cells[i].ch;
    text.erase(std::min(text.size(), text.find_last_not_of(' ') + 1));
    return {std::move(text), {}, -1, false};
  }
  RowWalk<BuiltText> walk;
  // Room for the cells and a few markers and blanks at once, not grown as
  // they come.
  walk.text().reserve(cells.size() + 8);
  std::vector<LaidLink> links;
  for (const Cell& cell : cells) walk.Put(cell, &links, targets);
  walk.CloseLink(&links);
  if (walk.open()) walk.text().push(kMarker);
  // A link's text neither begins nor ends with a blank.
  for (LaidLink& laid : links) {
    const size_t lead = std::min(laid.text.find_first_not_of(' '), laid.text.size());
    laid.column += static_cast<int>(lead);
    laid.text.erase(0, lead);
    while (!laid.text.empty() && laid.text.back() == ' ') laid.text.pop_back();
  }
  return {walk.text().Trimmed(), std::move(links), -1, false};
}

// A prefix never takes more than half the row, so that text always fits.
std::string ClampPrefix(const std::string& prefix, int width) {
  return prefix.substr(0, std::min<size_t>(prefix.size(), static_cast<size_t>(width / 2)));
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Lays paragraphs into rows, one after another: one layout serves every
// paragraph of a LayBlocks call, so that its buffers are taken once.
class ParagraphLayout {
 public:
  // counting: the rows are only counted, so a paragraph's are left empty.
  ParagraphLayout(int width, std::vector<LaidRow>& rows, bool counting)
      : width_(width), rows_(rows), counting_(counting) {
    // Room for a row's cells at once.
    line_.reserve(static_cast<size_t>(width) + 8);
  }

  void Run(const FlowBlock& block) {
    first_prefix_ = ClampPrefix(block.first_prefix, width_);
    prefix_ = ClampPrefix(block.prefix, width_);
    origin_ = block.origin;
    links_.clear();
    cells_.clear();
    words_.clear();
    size_t length = 0;
    for (const TextRun& run : block.runs) length += run.text.size();
    cells_.reserve(length);
    words_.reserve(length / 2 + 1);  // a word takes a cell and the blank after it at least
    Words(block.runs);
    StartLine(first_prefix_);
    for (const Word& word : words_) Place(word);
    if (has_content_) Emit();
  }

 private:
  // A span that begins or ends inside a word would cost a marker's cell
  // there and split the word: the word's text is emphasised whole instead.
  // A plain word has no span to mend.
  void WholeWord(const Word& word) {
    bool some = false, all = true;
    for (size_t i = word.begin; i < word.end; ++i) {
      if (cells_[i].instance >= 0) continue;
      some = some || cells_[i].emphasis;
      all = all && cells_[i].emphasis;
    }
    if (some && !all) {
      for (size_t i = word.begin; i < word.end; ++i) cells_[i].emphasis = cells_[i].instance < 0;
    }
  }

  void Words(const std::vector<TextRun>& runs) {
    Word word;
    const auto blank = [&] {
      if (word.end == word.begin) return;
      if (!word.plain) WholeWord(word);
      words_.push_back(word);
      word = Word{cells_.size(), cells_.size()};
    };
    const auto put = [&](Cell cell) {
      cells_.push_back(cell);
      word.end = cells_.size();
      // WholeWord leaves such a word as it is.
      word.plain = word.plain && !cell.emphasis && cell.instance < 0;
    };
    for (const TextRun& run : runs) {
      if (run.link < 0) {
        for (char c : run.text) c == ' ' ? blank() : put({c, run.emphasis, -1});
        continue;
      }
      // Blanks at a link's ends are left out; inside, they stay single.
      const size_t first = run.text.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const size_t last = run.text.find_last_not_of(' ');
      const int instance = static_cast<int>(links_.size());
      links_.push_back(run.link);
      for (size_t i = first; i <= last; ++i) {
        if (run.text[i] == ' ' && run.text[i - 1] == ' ') continue;
        put({run.text[i], false, instance});
      }
    }
    if (word.end > word.begin) {
      if (!word.plain) WholeWord(word);
      words_.push_back(word);
    }
  }

  void StartLine(const std::string& prefix) {
    line_.clear();
    for (char c : prefix) line_.push_back({c, false, -1});
    Remeasure();
    has_content_ = false;
  }

  // The walk of line_ walked again, after line_ changed other than at its end.
  void Remeasure() {
    walk_ = {};
    for (const Cell& cell : line_) walk_.Put(cell, nullptr, links_);
  }

  int Width(const Cells& cells) const { return MeasureRow(cells, links_); }

  void Emit() {
    LaidRow row = counting_ ? LaidRow{} : BuildRow(line_, links_);
    row.origin = origin_;
    rows_.push_back(std::move(row));
    StartLine(prefix_);
  }

  // The word at the end of the line when it fits: measured by continuing
  // the line's walk, not by walking the whole line again.
  bool TryAppend(const Word& word) {
    RowWalk<MeasuredText> walk = walk_;
    Cell gap;
    if (has_content_) {
      // The blank between two emphasised words stays inside one span: two
      // spans would need a marker's cell each where the text has one blank.
      const bool inside = line_.back().emphasis && cells_[word.begin].emphasis;
      gap = {' ', inside, -1};
      walk.Put(gap, nullptr, links_);
    }
    if (word.plain && walk.Plain()) {
      walk.text().PushWord(word.end - word.begin, cells_[word.end - 1].ch);
    } else {
      for (size_t i = word.begin; i < word.end; ++i) walk.Put(cells_[i], nullptr, links_);
    }
    if (walk.Width() > width_) return false;
    if (has_content_) line_.push_back(gap);
    line_.insert(line_.end(), cells_.begin() + static_cast<long>(word.begin),
                 cells_.begin() + static_cast<long>(word.end));
    walk_ = walk;
    has_content_ = true;
    return true;
  }

  void Place(const Word& word) {
    if (TryAppend(word)) return;
    if (has_content_) {
      Emit();
      if (TryAppend(word)) return;
    }
    Break(Cells(cells_.begin() + static_cast<long>(word.begin),
                cells_.begin() + static_cast<long>(word.end)));
    Remeasure();
  }

  // A word wider than a row: cell by cell, a link moved whole to the next
  // row where it fits there, and split into links of its own where not.
  void Break(Cells cells) {
    size_t content_start = line_.size();
    for (size_t i = 0; i < cells.size(); ++i) {
      Cell cell = cells[i];
      line_.push_back(cell);
      if (Width(line_) <= width_) {
        has_content_ = true;
        continue;
      }
      line_.pop_back();
      if (!has_content_) {
        // Not even one cell fits with its markers: it goes without them.
        cell.emphasis = false;
        line_.push_back(cell);
        has_content_ = true;
        continue;
      }
      // The link this cell belongs to, begun on this row after other text,
      // goes whole to the next row.
      size_t move_from = line_.size();
      if (cell.instance >= 0) {
        while (move_from > content_start && line_[move_from - 1].instance == cell.instance) {
          --move_from;
        }
        if (move_from == content_start) move_from = line_.size();
      }
      Cells carried(line_.begin() + static_cast<long>(move_from), line_.end());
      line_.resize(move_from);
      const bool split_link = cell.instance >= 0 && carried.empty() && !line_.empty() &&
                              line_.back().instance == cell.instance;
      if (split_link) {
        // A link longer than a row breaks at its last blank on the row, if
        // it has one there.
        size_t blank = line_.size();
        while (blank > content_start && line_[blank - 1].ch != ' ') --blank;
        if (blank > content_start + 1) {
          carried.assign(line_.begin() + static_cast<long>(blank), line_.end());
          line_.resize(blank - 1);
        }
      }
      Emit();
      content_start = line_.size();
      if (split_link) {
        // The rest of the link's text is a link of its own on the next row.
        const int instance = static_cast<int>(links_.size());
        links_.push_back(links_[cell.instance]);
        const int old = cell.instance;
        for (size_t k = i; k < cells.size() && cells[k].instance == old; ++k) {
          cells[k].instance = instance;
        }
        for (Cell& moved : carried) moved.instance = instance;
        cell.instance = instance;
      }
      for (Cell& moved : carried) line_.push_back(moved);
      line_.push_back(cell);
      has_content_ = true;
    }
  }

  const int width_;
  std::vector<LaidRow>& rows_;
  const bool counting_;
  // The paragraph's.
  std::string first_prefix_, prefix_;
  int origin_ = -1;
  std::vector<int> links_;  // instance to the caller's link number
  Cells cells_;             // the paragraph's, word after word
  std::vector<Word> words_;
  Cells line_;
  RowWalk<MeasuredText> walk_;  // of line_ as it stands
  bool has_content_ = false;
};

// How much of a row too wide for part cells goes on this row: up to its
// last blank, else its last punctuation, in the part's second half, so
// that a word or a number stays whole where it can; else the whole part.
size_t BreakAt(const std::string& text, size_t at, size_t part) {
  if (at + part >= text.size()) return text.size() - at;
  static constexpr std::string_view kPunctuation = ",;:)]}>/|&=+-";
  for (const bool blank : {true, false}) {
    for (size_t n = part; n > part / 2; --n) {
      const char c = text[at + n - 1];
      if (blank ? c == ' ' : kPunctuation.find(c) != std::string_view::npos) return n;
    }
  }
  return part;
}

void LayVerbatim(const FlowBlock& block, int width, std::vector<LaidRow>& rows, LayoutNotes& notes,
                 char continuation) {
  const std::string first = ClampPrefix(block.first_prefix, width);
  const std::string rest = ClampPrefix(block.prefix, width);
  // Code stands between two markers: the emphasis colour tells it apart.
  const std::string open = block.code ? std::string(1, kMarker) : "";
  const int edges = block.code ? 2 : 0;
  const auto marked = [&](const std::string& text) {
    return text.empty() ? text : open + text + open;
  };
  std::shared_ptr<const std::vector<LaidRow>> heading_in, heading_out;
  for (size_t r = 0; r < block.rows.size(); ++r) {
    const LaidRow& row = block.rows[r];
    const std::string& prefix = r == 0 ? first : rest;
    const int room = width - static_cast<int>(prefix.size()) - edges;
    const bool plain = row.links.empty() && row.text.find(kMarker) == std::string::npos;
    if (static_cast<int>(row.text.size()) <= room || !block.break_wide || !plain) {
      LaidRow out{TrimRight(prefix + (plain ? marked(row.text) : row.text)), row.links, row.origin,
                  row.with_previous};
      for (LaidLink& link : out.links) link.column += static_cast<int>(prefix.size());
      if (row.heading) {
        // The heading with the prefix of the rows it stands above.
        if (row.heading != heading_in) {
          auto prefixed = std::make_shared<std::vector<LaidRow>>();
          for (const LaidRow& line : *row.heading) {
            prefixed->push_back({TrimRight(rest + line.text), {}, line.origin, true});
          }
          heading_in = row.heading;
          heading_out = std::move(prefixed);
        }
        out.heading = heading_out;
      }
      rows.push_back(std::move(out));
      continue;
    }
    ++notes.broken_rows;
    const size_t part = static_cast<size_t>(std::max(1, room - 1));
    for (size_t at = 0; at < row.text.size();) {
      const size_t n = BreakAt(row.text, at, part);
      std::string text = row.text.substr(at, n);
      if (at + n < row.text.size()) text += continuation;
      rows.push_back({TrimRight((at == 0 ? prefix : rest) + marked(text)), {}, row.origin, at > 0});
      at += n;
    }
  }
}

}  // namespace

// Blocks laid into rows one after another, each below the rows before.
class BlockLayout {
 public:
  // counting: as ParagraphLayout's.
  BlockLayout(int width, LayoutNotes& notes, std::vector<size_t>* first_rows, char continuation,
              bool counting = false)
      : width_(width),
        notes_(notes),
        first_rows_(first_rows),
        continuation_(continuation),
        paragraphs_(width, rows_, counting) {}

  void Add(const FlowBlock& block) {
    const std::string prefix = ClampPrefix(block.prefix, width_);
    if (block.gap_before && !rows_.empty()) {
      // The blank row between two blocks has what both stand in (a quote's
      // bar), not what only one of them does.
      const size_t common = static_cast<size_t>(
          std::mismatch(prefix.begin(), prefix.end(), before_.begin(), before_.end()).first -
          prefix.begin());
      rows_.push_back({TrimRight(prefix.substr(0, common)), {}, block.origin, block.with_previous});
    }
    before_ = prefix;
    const size_t first = rows_.size();
    if (first_rows_) first_rows_->push_back(rows_.size());
    switch (block.kind) {
      case FlowBlock::Kind::kParagraph:
        paragraphs_.Run(block);
        break;
      case FlowBlock::Kind::kVerbatim:
        LayVerbatim(block, width_, rows_, notes_, continuation_);
        break;
      case FlowBlock::Kind::kRule: {
        const std::string first_prefix = ClampPrefix(block.first_prefix, width_);
        rows_.push_back(
            {first_prefix +
                 std::string(static_cast<size_t>(width_) - first_prefix.size(), kRuleCharacter),
             {},
             -1});
        break;
      }
    }
    for (size_t r = first; r < rows_.size(); ++r) {
      if (rows_[r].origin < 0) rows_[r].origin = block.origin;
      rows_[r].with_previous = rows_[r].with_previous || block.with_previous;
    }
  }

  std::vector<LaidRow>& rows() { return rows_; }

 private:
  const int width_;
  LayoutNotes& notes_;
  std::vector<size_t>* first_rows_;
  const char continuation_;
  std::vector<LaidRow> rows_;
  ParagraphLayout paragraphs_;  // lays into rows_
  std::string before_;          // the prefix of the block before
};

namespace {

// LayBlocks, stopping after the block that brings the rows past enough.
std::vector<LaidRow> LayBlocksUpTo(const std::vector<FlowBlock>& blocks, int width,
                                   LayoutNotes& notes, std::vector<size_t>* first_rows,
                                   size_t enough, char continuation) {
  BlockLayout layout(width, notes, first_rows, continuation);
  for (const FlowBlock& block : blocks) {
    if (layout.rows().size() > enough) break;
    layout.Add(block);
  }
  return std::move(layout.rows());
}

}  // namespace

ScreenMarks MarksFor(const CodePage& page) {
  // The bytes where code page 437 has the marks hold them on most pages.
  const auto has = [&page](uint8_t byte) {
    return CodePageToUnicode(page, byte) == CodePageToUnicode(CodePage437(), byte);
  };
  constexpr uint8_t kDot = 0xFA, kBulletByte = 0x07, kArrow = 0x1A;  // ·, •, →
  ScreenMarks marks;
  marks.continuation =
      has(static_cast<uint8_t>(kContinuationMark)) ? kContinuationMark : static_cast<char>(kArrow);
  marks.foot_separator =
      has(kDot) ? kFootSeparator : std::string(" ") + static_cast<char>(kBulletByte) + " ";
  return marks;
}

std::vector<LaidRow> LayBlocks(const std::vector<FlowBlock>& blocks, int width, LayoutNotes& notes,
                               std::vector<size_t>* first_rows, const ScreenMarks& marks) {
  return LayBlocksUpTo(blocks, width, notes, first_rows, SIZE_MAX, marks.continuation);
}

size_t CountRowsUpTo(const std::vector<FlowBlock>& blocks, int width, size_t enough) {
  RowCounter counter(width, enough);
  for (const FlowBlock& block : blocks) {
    if (counter.enough()) break;
    counter.Add(block);
  }
  return counter.rows();
}

// The marks take the cells of the row they end, whatever the code page.
RowCounter::RowCounter(int width, size_t enough)
    : notes_(std::make_unique<LayoutNotes>()),
      layout_(std::make_unique<BlockLayout>(width, *notes_, nullptr, kContinuationMark, true)),
      enough_(enough) {}

RowCounter::~RowCounter() = default;

void RowCounter::Add(const FlowBlock& block) {
  if (!enough()) layout_->Add(block);
}

bool RowCounter::enough() const { return layout_->rows().size() > enough_; }

size_t RowCounter::rows() const { return layout_->rows().size(); }

namespace {

// The row the layout makes of runs that fit in one row, their words a
// blank apart, each link with a blank or the row's edge on either side and
// no emphasis but one run's: their texts side by side (the one run between
// markers when emphasised), or nothing when the layout has more to do.
std::optional<LaidRow> OneRow(const std::vector<TextRun>& runs, int width) {
  if (runs.empty() || (runs.size() > 1 && runs[0].emphasis)) return std::nullopt;
  const bool emphasis = runs[0].emphasis;
  LaidRow row;
  for (size_t i = 0; i < runs.size(); ++i) {
    const TextRun& run = runs[i];
    if (run.text.empty() || (i > 0 && run.emphasis)) return std::nullopt;
    if (run.link >= 0) {
      const bool apart = run.text.front() != ' ' && run.text.back() != ' ' &&
                         (i == 0 || runs[i - 1].text.back() == ' ') &&
                         (i + 1 == runs.size() || runs[i + 1].text.front() == ' ');
      if (emphasis || !apart) return std::nullopt;
      row.links.push_back({static_cast<int>(row.text.size()) + 1, run.text, run.link});
    }
    row.text += run.text;
  }
  const std::string& text = row.text;
  const bool simple = text.front() != ' ' && text.back() != ' ' &&
                      text.find("  ") == std::string::npos &&
                      text.find(kMarker) == std::string::npos;
  if (!simple || text.size() + (emphasis ? 2 : 0) > static_cast<size_t>(std::max(0, width))) {
    return std::nullopt;
  }
  if (emphasis) row.text = kMarker + text + kMarker;
  return row;
}

}  // namespace

std::vector<LaidRow> LayParagraph(std::vector<TextRun> runs, int width) {
  // A page's heading, its foot and the like, made without laying them out.
  if (std::optional<LaidRow> row = OneRow(runs, width)) {
    std::vector<LaidRow> rows;
    rows.push_back(std::move(*row));
    return rows;
  }
  std::vector<FlowBlock> blocks(1);
  blocks[0].runs = std::move(runs);
  LayoutNotes notes;
  return LayBlocks(blocks, width, notes);
}

namespace {

// A heading takes at most this many rows of its page; a longer one is cut
// short, ending in "...".
constexpr size_t kMaxHeadingRows = 3;

// Below the heading: a blank row, or a rule under its text.
std::vector<LaidRow> HeadingRows(const std::string& heading, int width, char rule) {
  if (heading.empty()) return {};
  std::vector<LaidRow> rows = LayParagraph({{heading, true, -1}}, width);
  for (std::string cut = heading; rows.size() > kMaxHeadingRows;) {
    cut.resize(std::min(cut.size() - 1, kMaxHeadingRows * static_cast<size_t>(width)) * 9 / 10);
    rows = LayParagraph({{cut + "...", true, -1}}, width);
  }
  size_t widest = 0;
  for (const LaidRow& row : rows) widest = std::max(widest, row.text.size());
  // The text stands one cell right of its opening marker.
  rows.push_back({rule && widest > 2 ? " " + std::string(widest - 2, rule) : "", {}, -1, false});
  return rows;
}

std::string Numbered(const std::string& text, size_t k, size_t n) {
  return text + " (" + std::to_string(k) + "/" + std::to_string(n) + ")";
}

// A page's share of the body: its rows point into the body, or into the
// heading of a table the body's rows hold.
struct Part {
  size_t first = 0;  // index in the body of its first row
  std::vector<const LaidRow*> rows;
};

// The body cut into parts of at most capacity rows; no part begins or ends
// with a blank row.
std::vector<Part> Cut(const std::vector<LaidRow>& body, size_t capacity) {
  std::vector<Part> parts(1);
  for (size_t r = 0; r < body.size(); ++r) {
    if (parts.back().rows.size() == capacity) {
      // Rows that belong together move to the new page with their first,
      // unless they fill a whole page on their own.
      std::vector<const LaidRow*>& full = parts.back().rows;
      size_t group = full.size();
      if (body[r].with_previous) {
        while (group > 0 && full[group - 1]->with_previous) --group;
        if (group > 0) --group;
      }
      if (!body[r].with_previous || group == 0) group = full.size();
      Part next{r - (full.size() - group), {}};
      next.rows.assign(full.begin() + static_cast<long>(group), full.end());
      full.resize(group);
      // A table that goes on to the new page shows its heading again.
      const LaidRow& first = next.rows.empty() ? body[r] : *next.rows.front();
      if (first.heading && next.rows.size() + first.heading->size() < capacity) {
        std::vector<const LaidRow*> heading;
        for (const LaidRow& row : *first.heading) heading.push_back(&row);
        next.rows.insert(next.rows.begin(), heading.begin(), heading.end());
      }
      parts.push_back(std::move(next));
    }
    if (parts.back().rows.empty() && body[r].text.empty()) {
      parts.back().first = r + 1;
      continue;
    }
    parts.back().rows.push_back(&body[r]);
  }
  for (Part& part : parts) {
    while (!part.rows.empty() && part.rows.back()->text.empty()) part.rows.pop_back();
  }
  while (parts.size() > 1 && parts.back().rows.empty()) parts.pop_back();
  return parts;
}

// The part's rows onto the end of rows: the body's moved (each row of the
// body is in one part at most), a repeated heading's copied.
void TakeRows(const Part& part, std::vector<LaidRow>& body, std::vector<LaidRow>& rows) {
  for (const LaidRow* row : part.rows) {
    const std::less<const LaidRow*> before;
    const bool in_body = !before(row, body.data()) && before(row, body.data() + body.size());
    rows.push_back(in_body ? std::move(body[static_cast<size_t>(row - body.data())]) : *row);
  }
}

}  // namespace

std::vector<LaidPage> Paginate(std::vector<LaidRow> body, const PagePlan& plan) {
  const int width = std::max(2, plan.width);
  const size_t rows = static_cast<size_t>(std::max(1, plan.rows));
  const bool own_foot = static_cast<bool>(plan.foot);
  // The caller's foot, with the blank row above it. Each is asked for and
  // laid out once, though planning the pages looks at some of them first.
  std::vector<std::pair<std::pair<size_t, size_t>, std::vector<LaidRow>>> feet;
  const auto laid_foot = [&](size_t k, size_t count) -> std::vector<LaidRow>& {
    for (auto& [place, laid] : feet) {
      if (place == std::pair(k, count)) return laid;
    }
    std::vector<LaidRow> laid;
    std::vector<TextRun> runs = plan.foot(k, count);
    if (!runs.empty()) {
      laid.emplace_back();
      for (LaidRow& row : LayParagraph(std::move(runs), width)) laid.push_back(std::move(row));
    }
    return feet.emplace_back(std::pair(k, count), std::move(laid)).second;
  };
  // A page's foot, taken for the page (each page takes its own last), cut
  // to the height the pages were planned with.
  const auto take_foot = [&](size_t k, size_t count, size_t height) {
    std::vector<LaidRow> out = std::move(laid_foot(k, count));
    if (height > 0 && out.size() > height) out.resize(height);
    return out;
  };
  std::vector<LaidRow> heading =
      HeadingRows(plan.heading_on_first ? plan.heading : "", width, plan.heading_rule);
  const size_t single_foot = own_foot ? laid_foot(1, 1).size() : 0;
  if (heading.size() + body.size() + single_foot <= rows) {
    std::vector<LaidPage> pages(1);
    LaidPage& page = pages[0];
    page.title = plan.title;
    page.rows = std::move(heading);
    page.rows.insert(page.rows.end(), std::make_move_iterator(body.begin()),
                     std::make_move_iterator(body.end()));
    while (!page.rows.empty() && page.rows.back().text.empty()) page.rows.pop_back();
    if (own_foot) {
      std::vector<LaidRow> foot = take_foot(1, 1, single_foot);
      page.foot_rows = foot.size();
      page.rows.insert(page.rows.end(), std::make_move_iterator(foot.begin()),
                       std::make_move_iterator(foot.end()));
    }
    return pages;
  }

  // The numbers in the headings change the heading's height, which changes
  // the number of pages: settle both together.
  const auto foot_rows = [&] {
    if (own_foot) return std::max(laid_foot(1, 2).size(), laid_foot(2, 2).size());
    return LayParagraph({{kPreviousText, false, 0},
                         {plan.marks.foot_separator, false, -1},
                         {kContentsText, false, 0},
                         {plan.marks.foot_separator, false, -1},
                         {kNextText, false, 0}},
                        width)
               .size() +
           1;
  };
  const size_t foot = foot_rows();
  std::vector<Part> parts;
  size_t count = 2, capacity = 1;
  for (int round = 0; round < 8; ++round) {
    const size_t top = HeadingRows(plan.heading.empty() ? "" : Numbered(plan.heading, count, count),
                                   width, plan.heading_rule)
                           .size();
    capacity = rows > top + foot ? rows - top - foot : 1;
    parts = Cut(body, capacity);
    if (parts.size() == count) break;
    count = std::max<size_t>(parts.size(), 2);
  }
  count = parts.size();

  std::vector<std::string> titles{plan.title};
  for (size_t k = 2; k <= count; ++k)
    titles.push_back(plan.unique_title(Numbered(plan.title, k, count)));

  std::vector<LaidPage> pages;
  for (size_t k = 1; k <= count; ++k) {
    LaidPage page{titles[k - 1], {}, k < count, parts[k - 1].first};
    if (!plan.heading.empty() && (k > 1 || plan.heading_on_first)) {
      page.rows = HeadingRows(Numbered(plan.heading, k, count), width, plan.heading_rule);
    }
    TakeRows(parts[k - 1], body, page.rows);
    if (own_foot) {
      std::vector<LaidRow> foot_part = take_foot(k, count, foot);
      page.foot_rows = foot_part.size();
      page.rows.insert(page.rows.end(), std::make_move_iterator(foot_part.begin()),
                       std::make_move_iterator(foot_part.end()));
      pages.push_back(std::move(page));
      continue;
    }
    // Every page's foot on the same row (a window too low for its foot
    // gives pages taller than it, which the caller reports).
    if (page.rows.size() + foot < rows + 1) page.rows.resize(rows + 1 - foot);
    std::vector<TextRun> nav;
    const auto add = [&](const char* text, const std::string& target) {
      if (!nav.empty()) nav.push_back({plan.marks.foot_separator, false, -1});
      nav.push_back({text, false, plan.link_to(target)});
    };
    if (k > 1) add(kPreviousText, titles[k - 2]);
    if (!plan.contents.empty() && plan.contents != page.title) add(kContentsText, plan.contents);
    if (k < count) add(kNextText, titles[k]);
    for (LaidRow& row : LayParagraph(std::move(nav), width)) page.rows.push_back(std::move(row));
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace leafwell

#include "tools/leafbook/source/flow_pages.h"

#include <algorithm>
#include <set>

#include "book/emphasis_marker.h"
#include "book/limit_check.h"
#include "tools/leafbook/layout/layout.h"

namespace leafwell {
namespace {

constexpr int kIndent = 2;  // blanks that keep a row as written

bool Indented(const std::string& text) {
  return text.size() > static_cast<size_t>(kIndent) &&
         text.find_first_not_of(' ') >= static_cast<size_t>(kIndent);
}

// A link written inside its row, rather than placed by @link.
bool WrittenInRow(const SourcePage& page, const SourceLink& link) {
  if (link.row < 1 || static_cast<size_t>(link.row) > page.rows.size()) return false;
  const SourceLocation& row = page.rows[static_cast<size_t>(link.row) - 1].where;
  return row.file == link.where.file && row.line == link.where.line;
}

class PageFlow {
 public:
  // contents: the title of page 1, empty when this is page 1.
  PageFlow(const SourcePage& page, const PageSettings& defaults, const std::string& contents,
           std::set<std::string>& titles, const ScreenMarks& marks)
      : page_(page), defaults_(defaults), contents_(contents), titles_(titles), marks_(marks) {}

  std::vector<SourcePage> Run(Diagnostics& diagnostics) {
    for (const SourceLink& link : page_.links) {
      if (!WrittenInRow(page_, link)) {
        diagnostics.Error(link.where,
                          "a @flow page lays its rows out anew, so @link has no place "
                          "in it; write the link in the text");
        return {};
      }
    }
    const PageSettings& own = page_.settings;
    const PageSettings& defaults = defaults_;
    const auto& size = own.size ? own.size : defaults.size;
    const auto& position = own.position ? own.position : defaults.position;
    const auto& shadow = own.shadow ? own.shadow : defaults.shadow;
    int columns = kFlowColumns, rows = kMaxRows - (shadow && shadow->value ? 1 : 0);
    if (size && !size->value.fit) {
      columns = size->value.columns;
      rows = size->value.rows;
    } else if (position && !position->value.centred) {
      rows = std::min(rows, kScreenRows - 1 - position->value.top - (shadow && shadow->value));
    }
    // A window too small to lay out in is the compiler's to report.
    const int width = std::max(kMinColumns, columns - 2);

    LayoutNotes notes;
    std::vector<LaidRow> body = LayBlocks(Blocks(), width, notes, nullptr, marks_);
    PagePlan plan;
    plan.marks = marks_;
    plan.title = page_.title.value;
    plan.width = width;
    plan.rows = std::max(1, rows);
    plan.contents = contents_;
    plan.unique_title = [this](const std::string& title) { return Unique(title); };
    plan.link_to = [this](const std::string& title) {
      SourceLink link;
      link.where = page_.title.where;
      link.target.title = title;
      link.target.where = page_.title.where;
      links_.push_back(std::move(link));
      return static_cast<int>(links_.size()) - 1;
    };
    links_ = page_.links;
    const std::vector<LaidPage> laid = Paginate(std::move(body), plan);
    size_t needed = 0;
    for (const LaidPage& part : laid) needed = std::max(needed, part.rows.size());
    if (laid.size() > 1 && needed > static_cast<size_t>(plan.rows)) {
      diagnostics.Error(page_.title.where,
                        "the page \"" + page_.title.value + "\" goes on over " +
                            std::to_string(laid.size()) + " pages, and each needs " +
                            std::to_string(needed) +
                            " rows for its heading, its text and the links at its foot; "
                            "its window has " +
                            std::to_string(plan.rows) + ": make the window taller");
      // The page stays, for the links to it, without the rows that cannot
      // be laid out.
      SourcePage kept = page_;
      kept.rows.clear();
      kept.links.clear();
      return {kept};
    }
    std::vector<SourcePage> out;
    for (const LaidPage& part : laid) out.push_back(Page(part));
    return out;
  }

 private:
  std::string Unique(const std::string& title) {
    std::string candidate = title;
    for (int n = 2; !titles_.insert(candidate).second; ++n) {
      candidate = title + " [" + std::to_string(n) + "]";
    }
    return candidate;
  }

  // A row as runs: emphasis markers pair off within the row, links keep
  // their number in the page's list.
  std::vector<TextRun> Runs(size_t r) const {
    const std::string& text = page_.rows[r].text;
    std::vector<const SourceLink*> links;
    std::vector<int> numbers;
    for (size_t i = 0; i < page_.links.size(); ++i) {
      if (page_.links[i].row == static_cast<int>(r) + 1) {
        links.push_back(&page_.links[i]);
        numbers.push_back(static_cast<int>(i));
      }
    }
    std::vector<TextRun> runs;
    bool emphasis = false;
    for (size_t i = 0; i < text.size();) {
      const auto link = std::find_if(links.begin(), links.end(), [&](const SourceLink* l) {
        return l->column == static_cast<int>(i) + 1;
      });
      if (link != links.end() && !(*link)->text.empty()) {
        runs.push_back({(*link)->text, false, numbers[static_cast<size_t>(link - links.begin())]});
        i += (*link)->text.size();
        continue;
      }
      const char c = text[i++];
      if (static_cast<uint8_t>(c) == kEmphasisMarker) {
        emphasis = !emphasis;
        continue;
      }
      if (runs.empty() || runs.back().link >= 0 || runs.back().emphasis != emphasis) {
        runs.push_back({"", emphasis, -1});
      }
      runs.back().text += c;
    }
    return runs;
  }

  std::vector<FlowBlock> Blocks() const {
    std::vector<FlowBlock> blocks;
    bool gap = false, in_paragraph = false;
    for (size_t r = 0; r < page_.rows.size(); ++r) {
      const SourceRow& row = page_.rows[r];
      if (row.text.empty()) {
        gap = !blocks.empty();
        in_paragraph = false;
        continue;
      }
      if (Indented(row.text)) {
        FlowBlock block;
        block.kind = FlowBlock::Kind::kVerbatim;
        block.break_wide = false;
        block.gap_before = gap;
        block.origin = static_cast<int>(r);
        LaidRow laid{row.text, {}, static_cast<int>(r), false};
        for (size_t i = 0; i < page_.links.size(); ++i) {
          const SourceLink& link = page_.links[i];
          if (link.row == static_cast<int>(r) + 1) {
            laid.links.push_back({link.column, link.text, static_cast<int>(i)});
          }
        }
        block.rows.push_back(std::move(laid));
        blocks.push_back(std::move(block));
        gap = in_paragraph = false;
        continue;
      }
      if (!in_paragraph) {
        FlowBlock block;
        block.gap_before = gap;
        block.origin = static_cast<int>(r);
        blocks.push_back(std::move(block));
        gap = false;
        in_paragraph = true;
      } else {
        blocks.back().runs.push_back({" ", false, -1});
      }
      for (TextRun& run : Runs(r)) blocks.back().runs.push_back(std::move(run));
    }
    return blocks;
  }

  SourcePage Page(const LaidPage& laid) const {
    SourcePage out;
    out.title = {laid.title, page_.title.where};
    out.settings = page_.settings;
    if (laid.continues) out.settings.next_page = Located<bool>{true, page_.title.where};
    for (size_t r = 0; r < laid.rows.size(); ++r) {
      const LaidRow& row = laid.rows[r];
      SourceRow source;
      const bool known = row.origin >= 0 && static_cast<size_t>(row.origin) < page_.rows.size();
      source.where = known ? page_.rows[static_cast<size_t>(row.origin)].where : page_.title.where;
      source.text = row.text;
      source.source_columns.Fill(row.text.size(), source.where.column);
      if (known && Indented(row.text)) {
        source.source_columns = page_.rows[static_cast<size_t>(row.origin)].source_columns;
      }
      for (const LaidLink& link : row.links) {
        SourceLink placed = links_[static_cast<size_t>(link.link)];
        placed.row = static_cast<int>(r) + 1;
        placed.column = link.column;
        placed.text = link.text;
        out.links.push_back(std::move(placed));
      }
      out.rows.push_back(std::move(source));
    }
    return out;
  }

  const SourcePage& page_;
  const PageSettings& defaults_;
  const std::string contents_;
  std::set<std::string>& titles_;
  const ScreenMarks& marks_;
  std::vector<SourceLink> links_;  // the page's own, then those to its parts
};

}  // namespace

void FlowPages(SourceBook& book, Diagnostics& diagnostics) {
  const auto flows = [&](const SourcePage& page) {
    const auto& flow = page.settings.flow ? page.settings.flow : book.defaults.flow;
    return flow && flow->value;
  };
  if (std::none_of(book.pages.begin(), book.pages.end(), flows)) return;
  std::set<std::string> titles;
  for (const SourcePage& page : book.pages) titles.insert(page.title.value);
  const std::string first_title = book.pages[0].title.value;
  const ScreenMarks marks = MarksFor(*book.code_page);
  std::vector<SourcePage> pages;
  for (SourcePage& page : book.pages) {
    if (!flows(page)) {
      pages.push_back(std::move(page));
      continue;
    }
    const std::string contents = pages.empty() ? std::string() : first_title;
    std::vector<SourcePage> laid =
        PageFlow(page, book.defaults, contents, titles, marks).Run(diagnostics);
    if (laid.empty()) laid.push_back(page);
    for (SourcePage& part : laid) pages.push_back(std::move(part));
  }
  book.pages = std::move(pages);
}

}  // namespace leafwell

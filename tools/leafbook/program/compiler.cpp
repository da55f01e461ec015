#include "tools/leafbook/program/compiler.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "book/emphasis_marker.h"
#include "book/limit_check.h"
#include "codepage/text.h"
#include "tools/leafbook/io/message_text.h"
#include "tools/leafbook/layout/window_place.h"
#include "tools/leafbook/program/frame_letters.h"
#include "tools/leafbook/program/navigation_warnings.h"

namespace leafwell {
namespace {

template <typename T>
const std::optional<Located<T>>& Pick(const std::optional<Located<T>>& page,
                                      const std::optional<Located<T>>& defaults) {
  return page ? page : defaults;
}

class Compiler {
 public:
  Compiler(const SourceBook& source, Diagnostics& diagnostics, const CompileOptions& options)
      : source_(source), diagnostics_(diagnostics), options_(options) {}

  std::optional<CompiledBook> Run() {
    CompiledBook book;
    const BookSettings& settings = source_.book;
    book.layout.signature = settings.signature ? settings.signature->value : kDefaultSignature;
    book.layout.emphasis_marker = kEmphasisMarker;
    book.layout.code_page = source_.code_page->number;
    if (settings.name) book.program_name = settings.name->value;
    if (settings.mouse) book.mouse_switch = settings.mouse->value;

    if (source_.pages.empty()) {
      diagnostics_.Error({source_.main_file, 1, 1},
                         "the book has no pages; begin a page with = TITLE");
      return std::nullopt;
    }
    IndexTitles();
    const int page_count = static_cast<int>(source_.pages.size());
    if (page_count > kMaxPages) {
      diagnostics_.Error(source_.pages[kMaxPages].title.where, CheckPageCount(page_count));
    }
    for (const SourcePage& page : source_.pages) book.layout.pages.push_back(CompilePage(page));
    Warn(book.layout);
    if (diagnostics_.has_errors()) return std::nullopt;
    return book;
  }

 private:
  std::string Quoted(const std::string& text) const {
    return leafwell::Quoted(ToUtf8(*source_.code_page, text));
  }

  void IndexTitles() {
    for (size_t p = 0; p < source_.pages.size(); ++p) {
      const Located<std::string>& title = source_.pages[p].title;
      if (title.value.empty()) continue;
      const auto [at, inserted] = titles_.emplace(title.value, static_cast<int>(p) + 1);
      if (!inserted) {
        const SourceLocation& first = source_.pages[at->second - 1].title.where;
        diagnostics_.Error(title.where, "the title " + Quoted(title.value) +
                                            " is already used by the page at " + first.file.str() +
                                            ":" + std::to_string(first.line));
      }
      lower_titles_.emplace(AsciiLower(title.value), title.value);
    }
  }

  int Resolve(const SourceTarget& target) {
    if (target.by_number) return target.number;  // the limits check judges it
    const auto found = titles_.find(target.title);
    if (found != titles_.end()) return found->second;
    std::string message = "no page is titled " + Quoted(target.title);
    const auto near = lower_titles_.find(AsciiLower(target.title));
    if (near != lower_titles_.end()) message += "; did you mean " + Quoted(near->second) + "?";
    diagnostics_.Error(target.where, message);
    return -1;  // reported; kept out of the limits check
  }

  PageSpec CompilePage(const SourcePage& page) {
    const PageSettings& own = page.settings;
    const PageSettings& defaults = source_.defaults;
    PageSpec layout;
    layout.title = page.title.value;

    // Size: as written, or the smallest window that holds every row and link
    // with a blank column on either side of the text.
    const auto& size = Pick(own.size, defaults.size);
    const int text_rows = static_cast<int>(page.rows.size());
    if (text_rows > kMaxRows) {
      diagnostics_.Error(page.rows[kMaxRows].where,
                         "the page has " + std::to_string(text_rows) +
                             " rows of text and a window shows at most " +
                             std::to_string(kMaxRows) +
                             "; split it here: begin a new page with = TITLE before this row, "
                             "and lead on to it with @next or a link");
    }
    int rows = 0, columns = 0;
    if (size && !size->value.fit) {
      rows = size->value.rows;
      columns = size->value.columns;
      if (text_rows > rows && rows < kMaxRows) {
        diagnostics_.Error(page.rows[rows].where, "the page has " + std::to_string(text_rows) +
                                                      " rows of text; its window has " +
                                                      std::to_string(rows));
      }
    } else {
      int widest = 0, lowest = 0;
      for (const SourceRow& row : page.rows) widest = std::max<int>(widest, row.text.size());
      for (const SourceLink& link : page.links) {
        lowest = std::max(lowest, link.row);
        widest = std::max<int>(widest, link.column + static_cast<int>(link.text.size()) - 1);
      }
      const WindowExtent fit = FitWindow(text_rows, widest, lowest);
      rows = fit.rows;
      columns = fit.columns;
      // Too many rows of text are reported above, once; the window is
      // judged as if the page had been split.
      if (text_rows > kMaxRows) rows = kMaxRows;
    }

    const auto& style = Pick(own.frame_style, defaults.frame_style);
    const auto& shadow = Pick(own.shadow, defaults.shadow);
    const int frame = style ? style->value : kDefaultFrameStyle;
    const bool with_shadow = shadow && shadow->value;
    if (with_shadow && frame == 0) {
      diagnostics_.Error(shadow->where, "a frame of character 00h cannot have a shadow");
    }
    layout.frame_style = static_cast<int16_t>(with_shadow ? -frame : frame);
    // Said once where the style is written (or at the first page that
    // takes the default).
    const SourceLocation& styled = style ? style->where : page.title.where;
    const std::string letters = FrameLettersWarning(layout.frame_style, *source_.code_page);
    if (!letters.empty() &&
        warned_frames_.insert({styled.file, styled.line, styled.column}).second) {
      diagnostics_.Warning(styled, letters);
    }

    // Position: as written, or centred with the shadow counted in.
    const auto& position = Pick(own.position, defaults.position);
    int top = 0, left = 0;
    if (position && !position->value.centred) {
      top = position->value.top;
      left = position->value.left;
    } else {
      const WindowCorner centred = CentredWindow({rows, columns}, with_shadow);
      top = centred.top;
      left = centred.left;
    }

    const ColourSettings& colours = own.colours;
    const ColourSettings& fallback = defaults.colours;
    const auto colour = [](const auto& slot, uint8_t otherwise) {
      return slot ? slot->value : otherwise;
    };
    layout.frame_colour = colour(Pick(colours.frame, fallback.frame), kDefaultFrameColour);
    layout.text_colour = colour(Pick(colours.text, fallback.text), kDefaultTextColour);
    layout.emphasis_colour =
        colour(Pick(colours.emphasis, fallback.emphasis), kDefaultEmphasisColour);
    layout.link_colour = colour(Pick(colours.link, fallback.link), kDefaultLinkColour);
    const auto& next = Pick(own.next_page, defaults.next_page);
    layout.next_page = next && next->value;

    PageFacts facts;
    facts.top = top, facts.left = left, facts.rows = rows, facts.columns = columns;
    facts.frame_style = layout.frame_style;
    facts.link_count = static_cast<int>(page.links.size());
    layout.lines.reserve(page.rows.size());
    facts.line_lengths.reserve(page.rows.size());
    for (const SourceRow& row : page.rows) {
      layout.lines.push_back(row.text);
      facts.line_lengths.push_back(static_cast<int>(row.text.size()));
      WarnUnclosedEmphasis(row);
    }
    std::vector<bool> resolved;
    resolved.reserve(page.links.size());
    facts.links.reserve(page.links.size());
    layout.links.reserve(page.links.size());
    for (const SourceLink& link : page.links) {
      const int target = Resolve(link.target);
      resolved.push_back(target >= 0);
      facts.links.push_back(
          {link.row, link.column, static_cast<int>(link.text.size()), std::max(target, 0)});
      LinkSpec out;
      out.row = static_cast<uint8_t>(std::clamp(link.row, 0, 255));
      out.column = static_cast<uint8_t>(std::clamp(link.column, 0, 255));
      out.target_page = static_cast<uint16_t>(std::max(target, 0));
      out.text = link.text;
      layout.links.push_back(std::move(out));
      CountGlobalLink({target, link.text}, link.where);
    }

    for (const LimitBreach& breach :
         CheckPageLimits(facts, static_cast<int>(source_.pages.size()))) {
      if (breach.subject == LimitSubject::kLinkTarget && !resolved[breach.index]) continue;
      if (breach.subject == LimitSubject::kLinkRow && text_rows > kMaxRows &&
          page.links[breach.index].row <= text_rows) {
        continue;  // a link in the rows past the split, reported with them
      }
      diagnostics_.Error(Where(page, breach, size, position, style), breach.message);
    }
    WarnOverlaps(page);

    layout.top = static_cast<uint8_t>(std::clamp(top, 0, 255));
    layout.left = static_cast<uint8_t>(std::clamp(left, 0, 255));
    layout.rows = static_cast<uint8_t>(std::clamp(rows, 0, 255));
    layout.columns = static_cast<uint8_t>(std::clamp(columns, 0, 255));
    return layout;
  }

  void CountGlobalLink(std::pair<int, std::string> key, const SourceLocation& where) {
    if (!global_links_.insert(std::move(key)).second) return;
    if (static_cast<int>(global_links_.size()) == kMaxGlobalLinks + 1) {
      diagnostics_.Error(where, "this link is the " + std::to_string(kMaxGlobalLinks + 1) +
                                    "th distinct pair of target and text; a book has at most " +
                                    std::to_string(kMaxGlobalLinks));
    }
  }

  SourceLocation Where(const SourcePage& page, const LimitBreach& breach,
                       const std::optional<Located<WindowSize>>& size,
                       const std::optional<Located<WindowPosition>>& position,
                       const std::optional<Located<int>>& style) const {
    switch (breach.subject) {
      case LimitSubject::kWindowSize:
        return size && !size->value.fit ? size->where : page.title.where;
      case LimitSubject::kWindowPosition:
        return position && !position->value.centred ? position->where : page.title.where;
      case LimitSubject::kFrameStyle:
        return style ? style->where : page.title.where;
      case LimitSubject::kLine:
      case LimitSubject::kCodedLine: {
        const SourceRow& row = page.rows[breach.index];
        SourceLocation where = row.where;
        const size_t at = static_cast<size_t>(std::max(breach.position, 1)) - 1;
        if (at < row.source_columns.size()) where.column = row.source_columns[at];
        return where;
      }
      case LimitSubject::kLinkTarget:
        return page.links[breach.index].target.where;
      case LimitSubject::kLinkCount:
      case LimitSubject::kLinkPlacement:
      case LimitSubject::kLinkRow:
        return page.links[breach.index].where;
    }
    return page.title.where;
  }

  void WarnUnclosedEmphasis(const SourceRow& row) {
    int markers = 0;
    size_t last = 0;
    for (size_t i = 0; i < row.text.size(); ++i) {
      if (static_cast<uint8_t>(row.text[i]) == kEmphasisMarker) ++markers, last = i;
    }
    if (markers % 2 == 0) return;
    SourceLocation where = row.where;
    where.column = row.source_columns[last];
    diagnostics_.Warning(where,
                         "this * opens emphasis that is not closed; it runs to the end of "
                         "the row (write \\* for an asterisk)",
                         "emphasis that is not closed");
  }

  void WarnOverlaps(const SourcePage& page) {
    std::vector<const SourceLink*> sorted;
    for (const SourceLink& link : page.links) sorted.push_back(&link);
    std::stable_sort(sorted.begin(), sorted.end(), [](const SourceLink* a, const SourceLink* b) {
      return std::pair(a->row, a->column) < std::pair(b->row, b->column);
    });
    for (size_t i = 1; i < sorted.size(); ++i) {
      const SourceLink& before = *sorted[i - 1];
      const SourceLink& link = *sorted[i];
      if (link.row == before.row &&
          link.column < before.column + static_cast<int>(before.text.size())) {
        diagnostics_.Warning(link.where,
                             "this link overlaps the link at " + before.where.file.str() + ":" +
                                 std::to_string(before.where.line) + ":" +
                                 std::to_string(before.where.column),
                             "links that overlap");
      }
    }
  }

  void Warn(const BookSpec& layout) {
    std::vector<NavigationPage> pages;
    for (const PageSpec& page : layout.pages) {
      NavigationPage nav{page.next_page, {}, {}};
      for (const LinkSpec& link : page.links) {
        nav.targets.push_back(link.target_page);
        nav.texts.push_back(link.text);
      }
      pages.push_back(std::move(nav));
    }
    for (int p : UnreachablePages(pages)) {
      diagnostics_.Warning(source_.pages[p - 1].title.where,
                           "no link and no next-page step leads here from page 1",
                           "pages no link leads to");
    }
    for (size_t p = 0; p < pages.size() && options_.warn_shared_letters; ++p) {
      const auto& letters = Pick(source_.pages[p].settings.letters, source_.defaults.letters);
      if (letters && !letters->value) continue;
      const std::vector<SharedLetter> shared = SharedFirstLetters(pages[p].texts);
      if (shared.empty()) continue;
      // Said once per page, where the first clash begins.
      diagnostics_.Warning(source_.pages[p].links[shared[0].links[1]].where,
                           SharedLettersMessage(shared, pages[p].texts, *source_.code_page),
                           "pages whose links share a first letter");
    }
  }

  const SourceBook& source_;
  Diagnostics& diagnostics_;
  const CompileOptions options_;
  std::unordered_map<std::string, int> titles_;
  std::map<std::string, std::string> lower_titles_;
  std::set<std::tuple<std::string, int, int>> warned_frames_;  // where styles were warned of
  std::set<std::pair<int, std::string>> global_links_;
};

}  // namespace

std::optional<CompiledBook> CompileBook(const SourceBook& source, Diagnostics& diagnostics,
                                        const CompileOptions& options) {
  return Compiler(source, diagnostics, options).Run();
}

}  // namespace leafwell

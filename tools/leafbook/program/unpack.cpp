#include "tools/leafbook/program/unpack.h"

#include <algorithm>
#include <map>
#include <set>

#include "book/emphasis_marker.h"
#include "tools/leafbook/layout/window_place.h"
#include "tools/leafbook/program/viewer_program.h"
#include "tools/leafbook/source/colours.h"
#include "tools/leafbook/source/source_writer.h"

namespace leafwell {
namespace {

constexpr uint8_t kBlank = 0x20;

std::string FrameLine(int16_t stored) {
  const int magnitude = (stored < 0 ? -static_cast<int>(stored) : stored) & 0xFF;
  static const char* kNames[] = {"", "single", "double", "double-horizontal", "double-vertical"};
  const std::string style =
      magnitude >= 1 && magnitude <= 4 ? kNames[magnitude] : "code " + std::to_string(magnitude);
  return "@frame " + style + (stored < 0 ? " shadow" : " no-shadow");
}

// A link where the page places it.
struct Placed {
  int row, column;
  const RawLink* link;
};

class Unpacker {
 public:
  Unpacker(const RawBook& book, const std::optional<NameRecordSettings>& name_record)
      : book_(book), name_record_(name_record) {}

  UnpackResult Run() {
    Titles();
    out_ += "# Book source unpacked by leafbook.\n";
    const uint16_t number = BookCodePage(book_.trailer.code_page);
    if (const CodePage* known = FindCodePage(number)) {
      page_ = known;
      if (book_.trailer.code_page != 0) out_ += "@book codepage " + std::to_string(number) + "\n";
    } else {
      warnings_.push_back("the book names code page " + std::to_string(number) +
                          ", which leafbook does not know; its text is written as code page 437");
    }
    const std::string signature(reinterpret_cast<const char*>(book_.header.signature),
                                kSignatureSize - 1);
    // A blank signature is written as one escaped blank; it is padded alike.
    const std::string kept = Trimmed(signature);
    out_ +=
        "@book signature " + (kept.empty() ? "\\ " : EscapedText(*page_, kept, "\\", true)) + "\n";
    if (name_record_) {
      // A damaged NameRecord may hold what no file name does.
      std::string name = name_record_->name;
      const size_t cut = name.find_first_of(std::string(" \0", 2));
      if (cut != std::string::npos) {
        warnings_.push_back(
            "the program's fallback name holds a blank or a NUL, which a name "
            "cannot; written up to it");
        name.resize(cut);
      }
      if (!name.empty()) out_ += "@book name " + EscapedText(*page_, name, "\\", true) + "\n";
      out_ += "@book mouse " + std::to_string(name_record_->mouse_switch) + "\n";
    }
    for (size_t p = 0; p < book_.pages.size(); ++p) Page(p);
    return {std::move(out_), std::move(warnings_)};
  }

 private:
  static std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  void Warn(size_t p, const std::string& message) {
    warnings_.push_back("page " + std::to_string(p + 1) + ": " + message);
  }

  // Titles must be unique and may not hold the emphasis byte; pages whose
  // titles cannot be kept get new ones.
  void Titles() {
    std::set<std::string> used;
    for (const RawPage& page : book_.pages) used.insert(page.title);
    std::set<std::string> taken;
    for (size_t p = 0; p < book_.pages.size(); ++p) {
      std::string title = book_.pages[p].title;
      const bool blank = title.find_first_not_of(' ') == std::string::npos;
      if (blank || title.find(static_cast<char>(kEmphasisMarker)) != std::string::npos ||
          taken.count(title)) {
        std::string fresh = "Page " + std::to_string(p + 1);
        while (used.count(fresh) || taken.count(fresh)) fresh += "'";
        Warn(p, "its title cannot be kept; it is now \"" + fresh + "\"");
        title = fresh;
      }
      taken.insert(title);
      titles_.push_back(title);
    }
  }

  std::string Target(int target) const {
    if (target < 1 || static_cast<size_t>(target) > titles_.size()) {
      return '#' + std::to_string(target);
    }
    return EscapedTarget(*page_, titles_[target - 1]);
  }

  void Page(size_t p) {
    const RawPage& page = book_.pages[p];
    const PageRecord& record = page.record;
    const uint8_t marker = book_.header.emphasis_marker;
    const int columns = page.columns();

    // The rows as the viewer makes them: each cut to the window, link texts
    // written over it in link order.
    std::vector<std::string> rows;
    for (const std::string& line : page.lines) {
      std::string row = line.substr(0, std::min<size_t>(line.size(), columns));
      row.resize(columns, ' ');
      rows.push_back(std::move(row));
    }
    std::vector<Placed> links;
    for (size_t i = 0; i < page.links.size(); ++i) {
      const PageLinkRecord& record_link = page.links[i];
      if (record_link.link_number == 0 || record_link.link_number > book_.links.size()) {
        Warn(p, "link " + std::to_string(i + 1) + " has no link table entry and is left out");
        continue;
      }
      const Placed placed{record_link.packed_position >> 8, record_link.packed_position & 0xFF,
                          &book_.links[record_link.link_number - 1]};
      if (!links.empty() &&
          std::pair(placed.row, placed.column) < std::pair(links.back().row, links.back().column)) {
        Warn(p, "its links are not in order of position; they are written in that order");
      }
      links.push_back(placed);
      if (placed.row >= 1 && placed.row <= static_cast<int>(rows.size()) && placed.column >= 1) {
        std::string& row = rows[placed.row - 1];
        for (size_t k = 0; k < placed.link->text.size(); ++k) {
          const size_t at = placed.column - 1 + k;
          if (at < row.size()) row[at] = placed.link->text[k];
        }
      }
    }
    std::stable_sort(links.begin(), links.end(), [](const Placed& a, const Placed& b) {
      return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });

    // Links written inline where they stand apart on their row; the others
    // as @link lines.
    std::string placed_links;
    std::vector<std::vector<const Placed*>> inline_links(rows.size());
    for (const Placed& placed : links) {
      const std::string& text = placed.link->text;
      const bool marked = text.find(static_cast<char>(marker)) != std::string::npos;
      if (marked) Warn(p, "a link text holds the emphasis marker, which cannot be kept");
      std::vector<const Placed*>* row =
          placed.row >= 1 && placed.row <= static_cast<int>(rows.size())
              ? &inline_links[placed.row - 1]
              : nullptr;
      const bool apart =
          row && placed.column >= 1 &&
          (row->empty() || placed.column >= row->back()->column +
                                                static_cast<int>(row->back()->link->text.size())) &&
          placed.column - 1 + text.size() <= static_cast<size_t>(columns);
      if (apart && !marked) {
        row->push_back(&placed);
      } else {
        placed_links += "@link " + std::to_string(placed.row) + " " +
                        std::to_string(placed.column) + " " +
                        EscapedLink(*page_, text, Target(placed.link->record.target_page)) + "\n";
      }
    }

    // Blank rows at the end need no lines: the window's size keeps them.
    std::vector<std::string> lines;
    int widest = 0, lowest = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      std::string& row = rows[r];
      row.resize(std::min<size_t>(row.size(), columns > 0 ? columns - 1 : 0));
      int shown = 0;
      lines.push_back(Row(p, row, inline_links[r], marker, shown));
      widest = std::max(widest, shown);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const Placed& placed : links) {
      lowest = std::max(lowest, placed.row);
      widest = std::max(widest, placed.column + static_cast<int>(placed.link->text.size()) - 1);
    }

    // The window as leafbook would place it is written as such (fit,
    // centre), so that the page grows with its text when it is edited.
    const WindowExtent stored{page.rows(), columns};
    const WindowExtent fit = FitWindow(static_cast<int>(lines.size()), widest, lowest);
    const bool fits = stored.rows == fit.rows && stored.columns == fit.columns;
    const WindowCorner centred = CentredWindow(stored, record.frame_style < 0);
    const bool centre = page.top() == centred.top && page.left() == centred.left;
    out_ += "\n= " + EscapedTitle(*page_, titles_[p]) + "\n";
    if (!fits || !centre) {
      out_ += "@window " +
              (centre ? "centre" : std::to_string(page.top()) + " " + std::to_string(page.left())) +
              " " +
              (fits ? "fit" : std::to_string(stored.rows) + "x" + std::to_string(stored.columns)) +
              "\n";
    }
    out_ += FrameLine(record.frame_style) + "\n";
    out_ += "@colours frame=" + AttributeText(record.frame_colour) +
            " text=" + AttributeText(record.text_colour) +
            " emphasis=" + AttributeText(record.emphasis_colour) +
            " link=" + AttributeText(record.link_colour) + "\n";
    if (record.next_page_flag) out_ += "@next\n";
    out_ += placed_links;
    for (const std::string& text : lines) out_ += text + "\n";
  }

  // One row as source text; shown gets the length of the row it builds
  // (trailing blanks are not stored).
  std::string Row(size_t p, const std::string& row, const std::vector<const Placed*>& links,
                  uint8_t marker, int& shown) {
    std::string line;
    SourceRowWriter out(*page_, line);
    int cells = 0;
    const auto cell = [&](bool blank) {
      ++cells;
      if (!blank) shown = cells;
    };
    size_t next_link = 0;
    size_t i = 0;
    const size_t end = row.find_last_not_of(' ') + 1;  // 0 for a blank row
    size_t stop = end;
    for (const Placed* placed : links) {
      stop = std::max(stop, static_cast<size_t>(placed->column - 1 + placed->link->text.size()));
    }
    while (i < stop) {
      if (next_link < links.size() && i == static_cast<size_t>(links[next_link]->column - 1)) {
        const RawLink& link = *links[next_link]->link;
        out.Link(link.text, Target(link.record.target_page));
        for (char c : link.text) cell(c == ' ');
        i += link.text.size();
        ++next_link;
        continue;
      }
      const uint8_t c = i < row.size() ? static_cast<uint8_t>(row[i]) : kBlank;
      cell(c == kBlank || (c == kEmphasisMarker && c != marker));
      if (c == marker) {
        out.EmphasisMarker();
      } else if (c == kEmphasisMarker) {
        Warn(p, "character 01h marks emphasis in books leafbook writes; written as a blank");
        out.Character(kBlank);
      } else {
        out.Character(c);
      }
      ++i;
    }
    return line;
  }

  const RawBook& book_;
  const std::optional<NameRecordSettings>& name_record_;
  const CodePage* page_ = &CodePage437();  // the book's, when leafbook knows it
  std::vector<std::string> titles_;
  std::string out_;
  std::vector<std::string> warnings_;
};

}  // namespace

UnpackResult UnpackBook(const RawBook& book, const std::optional<NameRecordSettings>& name_record) {
  return Unpacker(book, name_record).Run();
}

}  // namespace leafwell

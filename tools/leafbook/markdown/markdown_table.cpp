#include "tools/leafbook/markdown/markdown_table.h"

#include <algorithm>
#include <numeric>

namespace leafwell {
namespace {

// The characters of one kind of rule: left end, line, crossing, right end.
struct Rule {
  char left, line, cross, right;
};
constexpr Rule kTop{'\xda', '\xc4', '\xc2', '\xbf'};     // ┌─┬┐
constexpr Rule kMiddle{'\xc3', '\xc4', '\xc5', '\xb4'};  // ├─┼┤
constexpr Rule kHead{'\xc6', '\xcd', '\xd8', '\xb5'};    // ╞═╪╡
constexpr Rule kBottom{'\xc0', '\xc4', '\xc1', '\xd9'};  // └─┴┘
constexpr char kBar = '\xb3';                            // │

// The lines shared by every code page are at code page 437's bytes; the
// double rule's joints are letters on some pages (850, 852, 857).
Rule HeadRule(const CodePage& page) {
  for (char joint : {kHead.left, kHead.cross, kHead.right}) {
    const auto byte = static_cast<uint8_t>(joint);
    if (CodePageToUnicode(page, byte) != CodePageToUnicode(CodePage437(), byte)) return kMiddle;
  }
  return kHead;
}
// The bars and the blank on either side of each cell.
constexpr int kCellFrame = 3;

std::string RuleRow(const Rule& rule, const std::vector<int>& widths) {
  std::string row(1, rule.left);
  for (size_t c = 0; c < widths.size(); ++c) {
    row += std::string(static_cast<size_t>(widths[c]) + 2, rule.line);
    row += c + 1 < widths.size() ? rule.cross : rule.right;
  }
  return row;
}

std::string Aligned(const std::string& text, int width, MD_ALIGN align) {
  const int room = std::max(0, width - static_cast<int>(text.size()));
  int before = 0;
  if (align == MD_ALIGN_RIGHT) before = room;
  if (align == MD_ALIGN_CENTER) before = room / 2;
  return std::string(static_cast<size_t>(before), ' ') + text +
         std::string(static_cast<size_t>(room - before), ' ');
}

// Widths that fit the budget: each column first gets its longest word when
// all of those fit, then the rest is shared out equally, a column that needs
// less than its share giving the rest to the others.
std::vector<int> Narrowed(const std::vector<int>& natural, const std::vector<int>& words,
                          int budget) {
  std::vector<int> widths(natural.size(), 1);
  if (std::accumulate(words.begin(), words.end(), 0) <= budget) widths = words;
  int left = budget - std::accumulate(widths.begin(), widths.end(), 0);
  std::vector<size_t> order(natural.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return natural[a] - widths[a] < natural[b] - widths[b];
  });
  for (size_t i = 0; i < order.size(); ++i) {
    const int share = left / static_cast<int>(order.size() - i);
    const int more = std::min(natural[order[i]] - widths[order[i]], share);
    widths[order[i]] += std::max(0, more);
    left -= std::max(0, more);
  }
  return widths;
}

int LongestWord(const std::string& text) {
  int longest = 0, length = 0;
  for (char c : text + " ") {
    length = c == ' ' ? 0 : length + 1;
    longest = std::max(longest, length);
  }
  return longest;
}

}  // namespace

std::vector<LaidRow> DrawTable(const std::vector<std::vector<std::string>>& cells,
                               const std::vector<MD_ALIGN>& aligns, size_t head_rows, int room,
                               const CodePage& page, bool& fits) {
  size_t columns = aligns.size();
  for (const auto& row : cells) columns = std::max(columns, row.size());
  fits = true;
  if (columns == 0) return {};
  std::vector<int> natural(columns, 1), words(columns, 1);
  for (const auto& row : cells) {
    for (size_t c = 0; c < row.size(); ++c) {
      natural[c] = std::max(natural[c], static_cast<int>(row[c].size()));
      words[c] = std::max(words[c], LongestWord(row[c]));
    }
  }
  const int frame = kCellFrame * static_cast<int>(columns) + 1;
  const int total = std::accumulate(natural.begin(), natural.end(), 0) + frame;
  std::vector<int> widths = natural;
  if (total > room) {
    const int budget = room - frame;
    // Below two cells a column, wrapped text is no longer readable.
    if (budget >= 2 * static_cast<int>(columns)) {
      widths = Narrowed(natural, words, budget);
    } else {
      fits = false;
    }
  }

  // Each cell's lines, wrapped to its column.
  std::vector<std::vector<std::vector<std::string>>> lines(cells.size());
  bool tall = false;
  for (size_t r = 0; r < cells.size(); ++r) {
    for (size_t c = 0; c < columns; ++c) {
      const std::string text = c < cells[r].size() ? cells[r][c] : std::string();
      std::vector<std::string> cell;
      if (static_cast<int>(text.size()) <= widths[c]) {
        cell.push_back(text);
      } else {
        for (const LaidRow& row : LayParagraph({{text, false, -1}}, widths[c])) {
          cell.push_back(row.text);
        }
      }
      if (cell.empty()) cell.emplace_back();
      if (cell.size() > 1 && r >= head_rows) tall = true;
      lines[r].push_back(std::move(cell));
    }
  }

  std::vector<LaidRow> out;
  out.push_back({RuleRow(kTop, widths), {}, -1, false});
  for (size_t r = 0; r < cells.size(); ++r) {
    if (r > 0 && r == head_rows) {
      out.push_back({RuleRow(HeadRule(page), widths), {}, -1, false});
    } else if (r > head_rows && tall) {
      out.push_back({RuleRow(kMiddle, widths), {}, -1, false});
    }
    size_t height = 1;
    for (const auto& cell : lines[r]) height = std::max(height, cell.size());
    for (size_t k = 0; k < height; ++k) {
      std::string row(1, kBar);
      for (size_t c = 0; c < columns; ++c) {
        const auto& cell = lines[r][c];
        const MD_ALIGN align = c < aligns.size() ? aligns[c] : MD_ALIGN_DEFAULT;
        row += ' ' + Aligned(k < cell.size() ? cell[k] : "", widths[c], align) + ' ' + kBar;
      }
      out.push_back({row, {}, -1, k > 0});
    }
  }
  out.push_back({RuleRow(kBottom, widths), {}, -1, true});  // never alone on a page
  // The rows below the heading's rule carry the heading, for a page the
  // table goes on to.
  if (head_rows > 0 && head_rows < cells.size()) {
    size_t rule = 0;
    while (rule < out.size() && out[rule].text.rfind(RuleRow(kHead, widths), 0) != 0) ++rule;
    if (rule < out.size()) {
      const auto heading = std::make_shared<const std::vector<LaidRow>>(
          out.begin(), out.begin() + static_cast<long>(rule) + 1);
      for (size_t r = rule + 1; r < out.size(); ++r) out[r].heading = heading;
    }
  }
  return out;
}

}  // namespace leafwell

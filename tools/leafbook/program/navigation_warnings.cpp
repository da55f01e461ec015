#include "tools/leafbook/program/navigation_warnings.h"

#include <map>

#include "codepage/text.h"
#include "tools/leafbook/io/message_text.h"

namespace leafwell {

std::vector<int> UnreachablePages(const std::vector<NavigationPage>& pages) {
  const int count = static_cast<int>(pages.size());
  std::vector<bool> reached(pages.size(), false);
  std::vector<int> queue;
  if (count > 0) {
    reached[0] = true;
    queue.push_back(1);
  }
  while (!queue.empty()) {
    const int page = queue.back();
    queue.pop_back();
    const NavigationPage& p = pages[page - 1];
    std::vector<int> next = p.targets;
    if (p.next_page && page < count) next.push_back(page + 1);
    for (int target : next) {
      if (target >= 1 && target <= count && !reached[target - 1]) {
        reached[target - 1] = true;
        queue.push_back(target);
      }
    }
  }
  std::vector<int> out;
  for (int p = 1; p <= count; ++p) {
    if (!reached[p - 1]) out.push_back(p);
  }
  return out;
}

int FirstLetter(const std::string& text) {
  for (char c : text) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == 0x20 || b == 0x00) continue;
    return b >= 'a' && b <= 'z' ? b - 32 : b;
  }
  return -1;
}

std::vector<SharedLetter> SharedFirstLetters(const std::vector<std::string>& texts) {
  std::map<int, std::vector<int>> by_letter;
  for (size_t i = 0; i < texts.size(); ++i) {
    const int letter = FirstLetter(texts[i]);
    if (letter >= 48 && letter <= 90) by_letter[letter].push_back(static_cast<int>(i));
  }
  std::vector<SharedLetter> out;
  for (auto& [letter, links] : by_letter) {
    if (links.size() > 1) out.push_back({static_cast<char>(letter), std::move(links)});
  }
  return out;
}

std::string SharedLettersMessage(const std::vector<SharedLetter>& groups,
                                 const std::vector<std::string>& texts, const CodePage& page) {
  constexpr size_t kTextShown = 24;
  std::string out = "links on this page share a first letter: ";
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::vector<int>& links = groups[g].links;
    if (g > 0) out += "; ";
    for (size_t k = 0; k < links.size(); ++k) {
      if (k > 0) out += k + 1 == links.size() ? " and " : ", ";
      std::string text = texts[links[k]];
      if (text.size() > kTextShown) text = text.substr(0, kTextShown) + "...";
      out += Quoted(ToUtf8(page, text));
    }
    out += std::string(" (") + groups[g].letter + ")";
  }
  return out + ". Pressing a letter selects its links in turn, so it cannot pick one directly";
}

}  // namespace leafwell

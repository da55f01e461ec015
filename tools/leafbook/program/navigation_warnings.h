// Warnings about how a reader gets around a book: pages that nothing leads
// to from page 1, and links on one page that a letter key cannot tell apart.
// Shared by build and check; neither changes the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codepage/code_page.h"

namespace leafwell {

struct NavigationPage {
  bool next_page = false;
  std::vector<int> targets;        // page numbers, in link order
  std::vector<std::string> texts;  // link texts, bytes of the book's code page
};

// Pages (1-based) that no chain of links and next-page steps reaches from
// page 1. Targets outside the book lead nowhere.
std::vector<int> UnreachablePages(const std::vector<NavigationPage>& pages);

// The key a link answers to: the first character of its text that is
// neither a blank nor NUL, with a to z folded to A to Z, or -1 for none.
int FirstLetter(const std::string& text);

// Groups of links (0-based indexes, two or more each) whose first letters
// are the same key: letter search (codes 48 to 90) steps from one to the
// next, so a key press cannot pick one of them directly.
struct SharedLetter {
  char letter;
  std::vector<int> links;
};
std::vector<SharedLetter> SharedFirstLetters(const std::vector<std::string>& texts);

// The one warning for a page's shared letters (groups not empty), naming
// the links by their texts.
std::string SharedLettersMessage(const std::vector<SharedLetter>& groups,
                                 const std::vector<std::string>& texts, const CodePage& page);

}  // namespace leafwell

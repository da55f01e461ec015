// The code page a Markdown import lays its documents out in: the first of
// the known pages (437, 850, 852, 857, 866, 737) that holds every letter of
// them; else, of the pages of their main alphabet (Latin, ASCII letters
// counted, Cyrillic or Greek), the one that holds the most. Only letters
// count: punctuation and symbols have stand-ins on every page. Letters of
// scripts no single-byte page holds (Chinese, Japanese, Korean, Hebrew,
// Arabic and the rest) are counted apart, so that a document written in one
// is refused clearly instead of laid out as rows of "?".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/markdown/markdown_document.h"

namespace leafwell {

struct CodePageChoice {
  const CodePage* page = &CodePage437();
  bool holds_all = true;  // the page holds every letter some page holds
  size_t letters = 0;     // the documents' letters, ASCII ones too
  // Letters of scripts no known page holds (Chinese, Japanese, Korean,
  // Hebrew, Arabic and a few more): how many, the script of the first, where.
  size_t unheld = 0;
  std::string unheld_script;
  SourceLocation first_unheld;
};

CodePageChoice ChooseCodePage(const std::vector<MarkdownFile>& files);

// A document whose letters are at least this share of ones no page holds
// is written in a script the format cannot hold.
inline constexpr double kUnheldShare = 0.1;

}  // namespace leafwell

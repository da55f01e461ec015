// Markdown documents (CommonMark with tables, parsed by md4c) laid out as a
// book: the first level-1 heading (else the front matter's title, else the
// file name) is page 1, a contents page with a link to every section; a
// section that would run over more than a few pages gives its sub-headings
// pages of their own (or the split level chooses), each section on as many
// pages as it needs. The reader (markdown_reader) turns the files into
// parts, the assembler (markdown_assembler) the parts into pages.
#pragma once

#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/layout/layout.h"
#include "tools/leafbook/markdown/markdown_document.h"

namespace leafwell {

struct MarkdownOptions {
  int columns = 76;  // inside the frame
  int rows = 23;     // at most, inside the frame
  // Headings of this level and above start pages; 0: a section's
  // sub-headings start pages where it would run over more than a few.
  int split_level = 0;
  // The code page of the book's text; null: the first that holds every
  // letter of the documents (code_page_choice.h).
  const CodePage* code_page = nullptr;
};

struct ImportedBook {
  std::vector<LaidPage> pages;                 // page 1 first
  std::vector<std::string> targets;            // LaidLink::link: the title of its page
  int columns = 0;                             // every page's window
  const CodePage* code_page = &CodePage437();  // of every text
};

// The book, or an error (in diagnostics) when it would break the format's
// limits or the documents are written in a script no code page holds.
// Characters outside the book's code page, raw HTML, code too wide and
// links to anchors that do not exist are warnings; a code page chosen other
// than 437 is a note.
ImportedBook ImportMarkdown(const std::vector<MarkdownFile>& files, const MarkdownOptions& options,
                            Diagnostics& diagnostics);

}  // namespace leafwell

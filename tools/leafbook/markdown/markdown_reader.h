// The first stage of the Markdown import: md4c's events (CommonMark with
// tables, strikethrough and task lists) turned into a MarkdownDocument:
// parts cut at the headings, blocks with the prefixes of the lists and
// quotes they stand in, anchors and links as written.
#pragma once

#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/markdown/markdown_document.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {

// The files read in order. width: the cells of text in a row, which tables
// are narrowed to and code lines are measured against. A file md4c gives up
// on is an error; raw HTML and code too wide are warnings. rows and
// split_level are the layout's (MarkdownOptions): once the parts read are
// certain to take the book past the page limit (page_floor.h), the reading
// ends with the assembler's own refusal.
MarkdownDocument ReadMarkdown(const std::vector<MarkdownFile>& files, int width, int rows,
                              int split_level, Transliterator& transliterator,
                              Diagnostics& diagnostics);

}  // namespace leafwell

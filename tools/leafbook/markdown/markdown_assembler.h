// The second stage of the Markdown import: the reader's parts made into a
// book. The headings form a tree (the first level-1 heading of a file
// titles its start). Sections start pages: a file's start, its top
// headings, and the sub-headings of a section that would run over more
// than a few pages (or the levels up to a split level given); the rest
// stay in their section's text. Each section lists the sections under it
// (page 1 as the contents), long lists in groups. Links are resolved to
// the pages that show their targets (the others listed as addresses),
// titles made unique, every section laid out on its pages with a foot
// row, Page Down led from each page to the next, and the format's limits
// checked.
#pragma once

#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/markdown/markdown_document.h"
#include "tools/leafbook/markdown/markdown_import.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {

// How a page's foot says where Page Down leads: "PgDn ↓ Next heading".
inline constexpr char kPageDownText[] = "PgDn \x19 ";

ImportedBook AssembleBook(MarkdownDocument document, const std::vector<MarkdownFile>& files,
                          const MarkdownOptions& options, Transliterator& transliterator,
                          Diagnostics& diagnostics);

}  // namespace leafwell

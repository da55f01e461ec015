// The second stage of the Markdown import: the reader's parts made into a
// book. Headings up to the split level start sections (the first level-1
// heading of the first file titles page 1); deeper ones stay in their
// section's text. Links are resolved to the pages that show their targets
// (the others listed as addresses), titles made unique, the contents page
// written, every section laid out on its pages, and the format's limits
// checked.
#pragma once

#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/markdown/markdown_document.h"
#include "tools/leafbook/markdown/markdown_import.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {

ImportedBook AssembleBook(MarkdownDocument document, const std::vector<MarkdownFile>& files,
                          const MarkdownOptions& options, Transliterator& transliterator,
                          Diagnostics& diagnostics);

}  // namespace leafwell

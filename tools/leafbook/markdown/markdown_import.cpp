#include "tools/leafbook/markdown/markdown_import.h"

#include <algorithm>

#include "tools/leafbook/markdown/markdown_assembler.h"
#include "tools/leafbook/markdown/markdown_reader.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {

ImportedBook ImportMarkdown(const std::vector<MarkdownFile>& files, const MarkdownOptions& options,
                            Diagnostics& diagnostics) {
  if (files.empty()) return {};
  Transliterator transliterator;
  MarkdownDocument document =
      ReadMarkdown(files, std::max(2, options.columns - 2), transliterator, diagnostics);
  if (diagnostics.has_errors()) {
    transliterator.Report(diagnostics);
    return {};  // read only in part: nothing to lay out
  }
  ImportedBook book =
      AssembleBook(std::move(document), files, options, transliterator, diagnostics);
  transliterator.Report(diagnostics);
  return book;
}

}  // namespace leafwell

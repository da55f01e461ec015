#include "tools/leafbook/markdown/markdown_import.h"

#include <algorithm>

#include "tools/leafbook/markdown/code_page_choice.h"
#include "tools/leafbook/markdown/markdown_assembler.h"
#include "tools/leafbook/markdown/markdown_reader.h"
#include "tools/leafbook/markdown/transliteration.h"

namespace leafwell {

ImportedBook ImportMarkdown(const std::vector<MarkdownFile>& files, const MarkdownOptions& options,
                            Diagnostics& diagnostics) {
  if (files.empty()) return {};
  const CodePageChoice choice = ChooseCodePage(files);
  const CodePage& page = options.code_page ? *options.code_page : *choice.page;
  if (!options.code_page && choice.letters > 0 &&
      static_cast<double>(choice.unheld) >= kUnheldShare * static_cast<double>(choice.letters)) {
    diagnostics.Error(choice.first_unheld,
                      "the text is written in " + choice.unheld_script + " script (" +
                          std::to_string(choice.unheld) + " of its " +
                          std::to_string(choice.letters) +
                          " letters), which a book cannot hold: its code pages hold alphabets "
                          "of single bytes written left to right; --codepage N lays it out "
                          "anyway, with stand-ins for those letters");
    return {};
  }
  if (!options.code_page && page.number != CodePage437().number) {
    const std::string why = choice.holds_all
                                ? "the first that holds every letter of the text"
                                : "of its main alphabet the one that holds the most of its "
                                  "letters; no code page holds them all";
    diagnostics.Note({files[0].name, 0, 0}, "laid out in code page " + std::to_string(page.number) +
                                                " (" + page.script + "), " + why);
  }
  Transliterator transliterator(page);
  MarkdownDocument document = ReadMarkdown(files, std::max(2, options.columns - 2), options.rows,
                                           options.split_level, transliterator, diagnostics);
  if (diagnostics.has_errors()) {
    transliterator.Report(diagnostics);
    return {};  // read only in part: nothing to lay out
  }
  ImportedBook book =
      AssembleBook(std::move(document), files, options, transliterator, diagnostics);
  transliterator.Report(diagnostics);
  book.code_page = &page;
  return book;
}

}  // namespace leafwell

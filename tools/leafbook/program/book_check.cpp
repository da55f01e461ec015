#include "tools/leafbook/program/book_check.h"

#include <algorithm>
#include <set>

#include "book/limit_check.h"
#include "book/records.h"
#include "codepage/text.h"
#include "tools/leafbook/program/frame_letters.h"
#include "tools/leafbook/program/navigation_warnings.h"

namespace leafwell {
namespace {

constexpr size_t kTitleShown = 40;

std::string N(uint64_t value) { return std::to_string(value); }

class BookChecker {
 public:
  BookChecker(const RawBook& book, const std::string& file, Diagnostics& diagnostics,
              CheckScope scope)
      : book_(book), where_{file, 0, 0}, diagnostics_(diagnostics), scope_(scope) {}

  void Run() {
    // The counts first: a damaged count is what makes the reads fall past
    // the end, so it is the first thing to say.
    Counts();
    Problems();
    for (size_t p = 0; p < book_.pages.size(); ++p) Page(p);
    Regions();
    Pieces();
    // Only warnings from here on.
    if (scope_ == CheckScope::kErrors) return;
    Fields();
    Frames();
    Navigation();
  }

 private:
  void Error(const std::string& message) { diagnostics_.Error(where_, message); }
  void Warning(const std::string& message, std::string kind = {}) {
    diagnostics_.Warning(where_, message, std::move(kind));
  }

  void Problems() {
    for (const BookProblem& problem : book_.problems) {
      Error("at byte " + N(problem.offset) + ": " + problem.message);
    }
    if (book_.unlisted_problems > 0) {
      Error("and " + N(book_.unlisted_problems) + " more reads past the end of the file");
    }
  }

  void Counts() {
    const std::string pages = CheckPageCount(book_.header.page_count);
    if (!pages.empty()) Error(pages);
    const std::string links = CheckGlobalLinkCount(book_.header.link_count);
    if (!links.empty()) Error(links);
  }

  void Page(size_t p) {
    const RawPage& page = book_.pages[p];
    // The page as messages name it, made only for a message.
    const auto label = [&] { return PageLabel(book_, p); };
    PageFacts facts;
    facts.top = page.top(), facts.left = page.left();
    facts.rows = page.rows(), facts.columns = page.columns();
    facts.frame_style = page.record.frame_style;
    facts.link_count = page.record.link_count;
    facts.line_lengths.reserve(page.lines.size());
    facts.coded_lengths.reserve(page.lines.size());
    for (size_t r = 0; r < page.lines.size(); ++r) {
      facts.line_lengths.push_back(static_cast<int>(page.lines[r].size()));
      facts.coded_lengths.push_back(page.line_lengths[r]);
    }
    // Numbers past the links that could be read are judged like those past
    // the table.
    const size_t usable = std::min<size_t>(
        {book_.header.link_count, static_cast<size_t>(kMaxGlobalLinks), book_.links.size()});
    for (size_t i = 0; i < page.links.size(); ++i) {
      const PageLinkRecord& record = page.links[i];
      const uint16_t number = record.link_number;
      if (number == 0 || number > usable) {
        Error(label() + ", link " + N(i + 1) + ": link number " + N(number) +
              (number == 0 ? " leaves the link empty"
                           : "; the link table has " + N(book_.header.link_count) + " entries") +
              (number > kMaxGlobalLinks ? " (at most " + N(kMaxGlobalLinks) + " are usable)" : ""));
        continue;
      }
      const RawLink& link = book_.links[number - 1];
      facts.links.push_back({record.packed_position >> 8, record.packed_position & 0xFF,
                             static_cast<int>(link.text.size()), link.record.target_page});
      link_of_fact_.push_back(i);
      if (link.text.find(static_cast<char>(book_.header.emphasis_marker)) != std::string::npos) {
        // A book writer never puts the marker in a link text: the viewer would
        // open a span there, and no source can say it.
        Error(label() + ", link " + N(i + 1) +
              ": the link text holds the emphasis marker, which opens a span on the screen");
      }
      if (i > 0 && record.packed_position < page.links[i - 1].packed_position) {
        Error(label() + ", link " + N(i + 1) +
              ": the link records are not in ascending order "
              "of position");
      }
    }
    for (const LimitBreach& breach : CheckPageLimits(facts, book_.header.page_count)) {
      std::string subject = label();
      switch (breach.subject) {
        case LimitSubject::kLinkPlacement:
        case LimitSubject::kLinkRow:
        case LimitSubject::kLinkTarget:
          subject += ", link " + N(link_of_fact_[breach.index] + 1);
          break;
        default:
          break;
      }
      Error(subject + ": " + breach.message);
    }
    link_of_fact_.clear();
  }

  void Abut(const BookRegion& before, const char* before_name, const BookRegion& region,
            const char* name) {
    if (region.start == before.end) return;
    Error(std::string(name) + " begin at byte " + N(region.start) + ", not right behind " +
          before_name + " (which end at byte " + N(before.end) + ")");
  }

  void Regions() {
    const BookRegions& r = book_.regions;
    Abut(r.header, "the header", r.page_blocks, "the page blocks");
    Abut(r.page_blocks, "the page blocks", r.titles, "the titles");
    Abut(r.titles, "the titles", r.title_order, "the title order table");
    Abut(r.title_order, "the title order table", r.page_index, "the page index");
    Abut(r.page_index, "the page index", r.link_texts, "the link texts");
    Abut(r.link_texts, "the link texts", r.link_table, "the link table");
    Abut(r.link_table, "the link table", r.trailer, "the trailer");
  }

  void Pieces() {
    for (size_t p = 1; p < book_.pages.size(); ++p) {
      const RawPage& before = book_.pages[p - 1];
      const RawPage& page = book_.pages[p];
      if (page.block.start != before.block.end) {
        Error(PageLabel(book_, p) + ": its block begins at byte " + N(page.block.start) +
              ", not right behind page " + N(p) + "'s block (at byte " + N(before.block.end) + ")");
      }
      if (page.title_region.start != before.title_region.end) {
        Error(PageLabel(book_, p) + ": its title begins at byte " + N(page.title_region.start) +
              ", not right behind page " + N(p) + "'s title (at byte " +
              N(before.title_region.end) + ")");
      }
    }
    for (size_t n = 1; n < book_.links.size(); ++n) {
      const RawLink& before = book_.links[n - 1];
      const RawLink& link = book_.links[n];
      if (link.text_region.start != before.text_region.end) {
        Error("link " + N(n + 1) + ": its text begins at byte " + N(link.text_region.start) +
              ", not right behind link " + N(n) + "'s text (at byte " + N(before.text_region.end) +
              ")");
      }
    }
  }

  void Fields() {
    const BookHeader& header = book_.header;
    const BookTrailer& trailer = book_.trailer;
    if (!std::equal(header.signature, header.signature + kSignatureSize, trailer.signature)) {
      Warning("the header's signature differs from the trailer's");
    }
    if (header.signature[kSignatureSize - 1] != 0x1A) {
      Warning("the signature does not end with the byte 1Ah");
    }
    if (header.version != kHeaderVersionWord) {
      Warning("the header's word at offset 44 is " + N(header.version) + ", not 105");
    }
    const uint16_t code_page = BookCodePage(trailer.code_page);
    if (FindCodePage(code_page) == nullptr) {
      Warning("the trailer's word at offset 6 names code page " + N(code_page) +
              ", which leafwell does not know: the hosts show its text as code page 437");
    } else if (trailer.code_page != CodePageWord(code_page)) {
      Warning("the trailer's word at offset 6 names code page 437 as 437; books write it as 0");
    }
    std::set<uint16_t> seen;
    for (uint16_t entry : book_.title_order) {
      if (entry >= book_.pages.size() || !seen.insert(entry).second) {
        Warning("the title order table is not an order of the pages (entry " + N(entry) + ")");
        break;
      }
    }
    std::set<std::pair<uint16_t, std::string>> pairs;
    for (size_t n = 0; n < book_.links.size(); ++n) {
      const RawLink& link = book_.links[n];
      if (!pairs.insert({link.record.target_page, link.text}).second) {
        Warning("link " + N(n + 1) + " repeats the target and text of an earlier link",
                "links that repeat an earlier one");
      }
    }
  }

  void Frames() {
    std::set<int16_t> warned;
    for (size_t p = 0; p < book_.pages.size(); ++p) {
      const int16_t style = book_.pages[p].record.frame_style;
      const std::string letters = FrameLettersWarning(style, BookTextPage(book_));
      if (!letters.empty() && warned.insert(style).second) {
        Warning(PageLabel(book_, p) + ": " + letters);
      }
    }
  }

  void Navigation() {
    std::vector<NavigationPage> pages;
    for (const RawPage& page : book_.pages) {
      NavigationPage nav{page.record.next_page_flag != 0, {}, {}};
      for (const PageLinkRecord& record : page.links) {
        if (record.link_number == 0 || record.link_number > book_.links.size()) continue;
        const RawLink& link = book_.links[record.link_number - 1];
        nav.targets.push_back(link.record.target_page);
        nav.texts.push_back(link.text);
      }
      pages.push_back(std::move(nav));
    }
    if (book_.pages.size() == static_cast<size_t>(std::max<int16_t>(book_.header.page_count, 0))) {
      for (int p : UnreachablePages(pages)) {
        Warning(PageLabel(book_, static_cast<size_t>(p) - 1) +
                    ": no link and no next-page step leads here from page 1",
                "pages no link leads to");
      }
    }
    for (size_t p = 0; p < pages.size(); ++p) {
      const std::vector<SharedLetter> shared = SharedFirstLetters(pages[p].texts);
      if (!shared.empty()) {
        Warning(PageLabel(book_, p) + ": " +
                    SharedLettersMessage(shared, pages[p].texts, BookTextPage(book_)),
                "pages whose links share a first letter");
      }
    }
  }

  const RawBook& book_;
  SourceLocation where_;
  Diagnostics& diagnostics_;
  const CheckScope scope_;
  std::vector<size_t> link_of_fact_;
};

}  // namespace

std::string PageLabel(const RawBook& book, size_t page_index) {
  std::string title = book.pages[page_index].title;
  if (title.size() > kTitleShown) title = title.substr(0, kTitleShown) + "...";
  return "page " + N(page_index + 1) + " \"" + ToUtf8(BookTextPage(book), title) + "\"";
}

void CheckBook(const RawBook& book, const std::string& file, Diagnostics& diagnostics,
               CheckScope scope) {
  BookChecker(book, file, diagnostics, scope).Run();
}

}  // namespace leafwell

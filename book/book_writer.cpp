// Lays a book out region by region, each abutting the one before, and works
// out every stored position for the final file (program part included).
//
// Titles are ordered for the title order table without regard to the case of
// the letters a to z (other bytes compare by value); equal titles keep page
// order.
#include "book/book_writer.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "book/limits.h"
#include "book/line_coder.h"
#include "book/records.h"

namespace leafwell {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kSignatureEnd = 0x1A;

[[noreturn]] void Refuse(const std::string& what) {
  throw std::invalid_argument("cannot write book: " + what);
}

std::string PageName(size_t index) { return "page " + std::to_string(index + 1); }

uint8_t FoldCase(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

bool TitleBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

uint16_t PackedPosition(const LinkSpec& link) {
  return static_cast<uint16_t>(link.row * 256 + link.column);
}

// Global link numbers, one per distinct (target, text), in order of first use;
// the texts are views into the book being written.
class LinkTable {
 public:
  uint16_t NumberOf(const LinkSpec& link) {
    auto [it, added] = numbers_.try_emplace({link.target_page, std::string_view(link.text)}, 0);
    if (added) {
      if (entries_.size() == std::numeric_limits<uint16_t>::max()) {
        Refuse("more than 65535 distinct links");
      }
      if (link.text.size() > std::numeric_limits<uint16_t>::max()) {
        Refuse("a link text of " + std::to_string(link.text.size()) + " bytes (at most 65535)");
      }
      entries_.push_back(&it->first);
      it->second = static_cast<uint16_t>(entries_.size());
    }
    return it->second;
  }
  const std::vector<const std::pair<uint16_t, std::string_view>*>& entries() const {
    return entries_;
  }

 private:
  std::map<std::pair<uint16_t, std::string_view>, uint16_t> numbers_;
  std::vector<const std::pair<uint16_t, std::string_view>*> entries_;
};

class BookBytes {
 public:
  explicit BookBytes(uint32_t program_size) : program_size_(program_size) {}

  // Absolute position in the final file of the next byte written.
  uint32_t Position() const {
    const uint64_t position = uint64_t{program_size_} + bytes_.size();
    if (position > std::numeric_limits<uint32_t>::max()) Refuse("the file would exceed 4 GiB");
    return static_cast<uint32_t>(position);
  }
  uint8_t* Grow(size_t count) {
    bytes_.resize(bytes_.size() + count);
    return bytes_.data() + bytes_.size() - count;
  }
  void Append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Append(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }
  uint8_t* At(uint32_t position) { return bytes_.data() + (position - program_size_); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  uint32_t program_size_;
  std::vector<uint8_t> bytes_;
};

void FillSignature(const std::string& text, uint8_t* signature) {
  if (text.size() > kSignatureSize - 1u) {
    Refuse("a signature of " + std::to_string(text.size()) + " bytes (at most 43)");
  }
  std::fill(signature, signature + kSignatureSize - 1, kBlank);
  std::copy(text.begin(), text.end(), signature);
  signature[kSignatureSize - 1] = kSignatureEnd;
}

// Writes page blocks, its buffers kept from page to page: the rows as stored
// (blanks under every link text), their coded bytes one after another, and
// the links in position order.
class PageWriter {
 public:
  void Write(const PageSpec& page, size_t index, LinkTable& links, BookBytes& out) {
    if (page.links.size() > size_t{kMaxPageLinks}) {
      Refuse(PageName(index) + " has " + std::to_string(page.links.size()) + " links (at most " +
             std::to_string(kMaxPageLinks) + ")");
    }
    sorted_.clear();
    for (const LinkSpec& link : page.links) sorted_.push_back(&link);
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const LinkSpec* a, const LinkSpec* b) {
      return PackedPosition(*a) < PackedPosition(*b);
    });
    CodeRows(page, index);

    PageRecord record{};
    record.window_position = static_cast<uint16_t>(page.top * 256 + page.left);
    record.window_size = static_cast<uint16_t>(page.rows * 256 + page.columns);
    record.frame_style = page.frame_style;
    record.frame_colour = page.frame_colour;
    record.text_colour = page.text_colour;
    record.emphasis_colour = page.emphasis_colour;
    record.link_colour = page.link_colour;
    record.link_count = static_cast<uint8_t>(sorted_.size());
    record.next_page_flag = page.next_page ? 1 : 0;
    EncodePageRecord(record, out.Grow(kPageRecordSize));

    for (const LinkSpec* link : sorted_) {
      EncodePageLinkRecord({PackedPosition(*link), links.NumberOf(*link)},
                           out.Grow(kPageLinkRecordSize));
    }
    out.Append(lengths_);
    out.Append(coded_);
  }

 private:
  void CodeRows(const PageSpec& page, size_t index) {
    if (page.lines.size() > page.rows) {
      Refuse(PageName(index) + " has " + std::to_string(page.lines.size()) + " lines but " +
             std::to_string(page.rows) + " rows");
    }
    rows_.resize(page.rows);
    for (size_t r = 0; r < page.rows; ++r) {
      if (r < page.lines.size()) {
        rows_[r].assign(page.lines[r]);
      } else {
        rows_[r].clear();
      }
    }
    for (const LinkSpec& link : page.links) {
      if (link.row < 1 || link.row > page.rows || link.column < 1) continue;
      std::string& row = rows_[link.row - 1];
      for (size_t p = link.column - 1; p < row.size() && p < link.column - 1 + link.text.size();
           ++p) {
        row[p] = static_cast<char>(kBlank);
      }
    }
    coded_.clear();
    lengths_.clear();
    for (size_t r = 0; r < page.rows; ++r) {
      const size_t before = coded_.size();
      AppendCodedLine(rows_[r], coded_);
      const size_t length = coded_.size() - before;
      if (length > size_t{kMaxCodedLine}) {
        Refuse(PageName(index) + " row " + std::to_string(r + 1) + " codes to " +
               std::to_string(length) + " bytes (at most " + std::to_string(kMaxCodedLine) + ")");
      }
      lengths_.push_back(static_cast<uint8_t>(length));
    }
  }

  std::vector<const LinkSpec*> sorted_;
  std::vector<std::string> rows_;
  std::vector<uint8_t> coded_;
  std::vector<uint8_t> lengths_;
};

}  // namespace

std::vector<uint8_t> WriteBook(const BookSpec& book, uint32_t program_size) {
  const size_t page_count = book.pages.size();
  if (page_count > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
    Refuse(std::to_string(page_count) + " pages (at most 32767)");
  }
  BookBytes out(program_size);
  BookHeader header{};
  FillSignature(book.signature, header.signature);
  const uint32_t header_position = out.Position();
  out.Grow(kHeaderSize);

  LinkTable links;
  PageWriter writer;
  std::vector<PageIndexEntry> index(page_count);
  for (size_t p = 0; p < page_count; ++p) {
    index[p].block_position = out.Position();
    writer.Write(book.pages[p], p, links, out);
  }
  for (size_t p = 0; p < page_count; ++p) {
    const std::string& title = book.pages[p].title;
    if (title.size() > std::numeric_limits<uint16_t>::max()) {
      Refuse(PageName(p) + " has a title of " + std::to_string(title.size()) +
             " bytes (at most 65535)");
    }
    index[p].title_position = out.Position();
    index[p].title_length = static_cast<uint16_t>(title.size());
    out.Append(title);
  }

  std::vector<uint16_t> order(page_count);
  std::iota(order.begin(), order.end(), uint16_t{0});
  std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
    return TitleBefore(book.pages[a].title, book.pages[b].title);
  });
  header.title_order_position = out.Position();
  for (uint16_t page : order) WriteU16(out.Grow(2), page);

  header.page_index_position = out.Position();
  for (const PageIndexEntry& entry : index) {
    EncodePageIndexEntry(entry, out.Grow(kPageIndexEntrySize));
  }

  std::vector<LinkRecord> link_records;
  link_records.reserve(links.entries().size());
  for (const auto* entry : links.entries()) {
    link_records.push_back(
        {entry->first, out.Position(), static_cast<uint16_t>(entry->second.size())});
    out.Append(entry->second);
  }
  header.link_table_position = out.Position();
  for (const LinkRecord& record : link_records) {
    EncodeLinkRecord(record, out.Grow(kLinkRecordSize));
  }

  BookTrailer trailer{};
  trailer.magic = kTrailerMagic;
  trailer.header_position = header_position;
  trailer.code_page = CodePageWord(book.code_page);
  std::copy(header.signature, header.signature + kSignatureSize, trailer.signature);
  EncodeTrailer(trailer, out.Grow(kTrailerSize));

  header.version = kHeaderVersionWord;
  header.magic = kHeaderMagic;
  header.page_count = static_cast<int16_t>(page_count);
  header.link_count = static_cast<uint16_t>(link_records.size());
  header.emphasis_marker = book.emphasis_marker;
  EncodeHeader(header, out.At(header_position));
  return out.Take();
}

std::vector<uint8_t> StandInProgramWithBook(const BookSpec& book, uint32_t program_size) {
  if (program_size < 2) Refuse("a program part of " + std::to_string(program_size) + " bytes");
  std::vector<uint8_t> file(program_size, 0);
  file[0] = 'M';
  file[1] = 'Z';
  const std::vector<uint8_t> bytes = WriteBook(book, program_size);
  file.insert(file.end(), bytes.begin(), bytes.end());
  return file;
}

}  // namespace leafwell

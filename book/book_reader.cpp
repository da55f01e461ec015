// Reads a book the way the viewer does, record by record at the stored
// positions, but from a byte span: every read is clipped to the file, the
// missing bytes read as zero and the short read is noted as a problem.
#include "book/book_reader.h"

#include <algorithm>
#include <string>

#include "book/limits.h"
#include "book/line_expander.h"

namespace leafwell {
namespace {

// What a read is for, such as "page 3 row 5"; put into words only when the
// read falls short, since a book has many reads and few problems.
struct ReadWhat {
  const char* part;
  size_t number = 0;  // 1-based; 0 when the part has none
  const char* detail = nullptr;
  size_t detail_number = 0;

  std::string Words() const {
    std::string words = part;
    for (const std::string& more :
         {number ? std::to_string(number) : std::string(), std::string(detail ? detail : ""),
          detail_number ? std::to_string(detail_number) : std::string()}) {
      if (!more.empty()) words.append(1, ' ').append(more);
    }
    return words;
  }
};

class BookFile {
 public:
  BookFile(std::span<const uint8_t> file, RawBook& book) : file_(file), book_(book) {}

  // Fills out[0, count) from the file at position, zeros where the file ends.
  void Read(uint64_t position, size_t count, uint8_t* out, const ReadWhat& what) {
    read_ += count;
    std::fill(out, out + count, uint8_t{0});
    const uint64_t available = position < file_.size() ? file_.size() - position : 0;
    const size_t delivered = static_cast<size_t>(std::min<uint64_t>(count, available));
    std::copy_n(file_.begin() + static_cast<std::ptrdiff_t>(position < file_.size() ? position : 0),
                delivered, out);
    if (delivered == count) return;
    if (ProblemsFull()) {
      ++book_.unlisted_problems;  // not worth putting into words
      return;
    }
    AddProblem(position, what.Words() + ": " + std::to_string(count) + " bytes at " +
                             std::to_string(position) + " reach past the end of the file (" +
                             std::to_string(file_.size()) + " bytes)");
  }

  std::string ReadText(uint64_t position, size_t count, const ReadWhat& what) {
    std::string text(count, '\0');
    Read(position, count, reinterpret_cast<uint8_t*>(text.data()), what);
    return text;
  }

  bool ProblemsFull() const { return book_.problems.size() >= kBookProblemLimit; }

  void AddProblem(uint64_t offset, std::string message) {
    if (!ProblemsFull()) {
      book_.problems.push_back({offset, std::move(message)});
    } else {
      ++book_.unlisted_problems;
    }
  }

  // Counts bytes the model is about to keep; once the book passes what one
  // of the file's size could need, why reading stops, else nullptr. A book
  // within the limits reads each byte of its file at most once; records
  // that point at the same bytes again and again are a damaged book's.
  const char* Keep(size_t bytes) {
    kept_ += bytes;
    if (kept_ > limit_) return "the book would take more memory than allowed";
    if (read_ > 2 * file_.size() + kReadSlack) {
      return "its records read the file's bytes over and over, more than a book of its size "
             "can";
    }
    return nullptr;
  }

 private:
  // Reads a small book may make beyond twice its bytes.
  static constexpr uint64_t kReadSlack = 16 << 10;

  std::span<const uint8_t> file_;
  RawBook& book_;
  size_t kept_ = 0;
  uint64_t read_ = 0;
  const size_t limit_ = RawBookByteLimit(file_.size());
};

std::string PageName(size_t index) { return "page " + std::to_string(index + 1); }

// The page's parts in the order the viewer reads them, each continuing
// behind the one before.
RawPage ReadPage(BookFile& file, const BookHeader& header, size_t index, LineExpander& expander) {
  RawPage page;
  const size_t number = index + 1;
  page.index_entry.start = uint64_t{header.page_index_position} + index * kPageIndexEntrySize;
  page.index_entry.end = page.index_entry.start + kPageIndexEntrySize;
  uint8_t bytes[kPageIndexEntrySize];
  file.Read(page.index_entry.start, kPageIndexEntrySize, bytes, {"page", number, "index entry"});
  page.index = DecodePageIndexEntry(bytes);

  uint64_t at = page.index.block_position;
  page.block.start = at;
  uint8_t record[kPageRecordSize];
  file.Read(at, kPageRecordSize, record, {"page", number, "record"});
  page.record = DecodePageRecord(record);
  at += kPageRecordSize;

  page.links.reserve(page.record.link_count);
  for (size_t i = 0; i < page.record.link_count; ++i, at += kPageLinkRecordSize) {
    uint8_t link[kPageLinkRecordSize];
    file.Read(at, kPageLinkRecordSize, link, {"page", number, "link record", i + 1});
    page.links.push_back(DecodePageLinkRecord(link));
  }

  page.line_lengths.resize(page.rows());
  file.Read(at, page.line_lengths.size(), page.line_lengths.data(),
            {"page", number, "line lengths"});
  at += page.line_lengths.size();

  // The rows' bytes into one block: a page has dozens of rows, and a book
  // is read back after every build.
  size_t coded_size = 0;
  for (const uint8_t length : page.line_lengths) coded_size += length;
  page.coded.resize(coded_size);
  page.lines.reserve(page.line_lengths.size());
  uint8_t* coded = page.coded.data();
  for (size_t r = 0; r < page.line_lengths.size(); ++r) {
    const uint8_t length = page.line_lengths[r];
    file.Read(at, length, coded, {"page", number, "row", r + 1});
    at += length;
    const ExpandedLine& line = expander.ExpandLine(coded, length);
    page.lines.emplace_back(reinterpret_cast<const char*>(line.characters), line.length);
    coded += length;
  }
  page.block.end = at;

  page.title_region.start = page.index.title_position;
  page.title_region.end = page.title_region.start + page.index.title_length;
  page.title =
      file.ReadText(page.title_region.start, page.index.title_length, {"page", number, "title"});
  return page;
}

size_t KeptBytes(const RawPage& page) {
  size_t bytes = sizeof(RawPage) + page.title.size() + page.links.size() * sizeof(PageLinkRecord);
  // Counted as RawBookByteLimit's model counts a row.
  for (size_t r = 0; r < page.lines.size(); ++r) {
    bytes += sizeof(std::vector<uint8_t>) + sizeof(std::string) + page.line_lengths[r] +
             page.lines[r].size();
  }
  return bytes;
}

RawLink ReadLink(BookFile& file, const BookHeader& header, size_t index) {
  RawLink link;
  link.entry.start = uint64_t{header.link_table_position} + index * kLinkRecordSize;
  link.entry.end = link.entry.start + kLinkRecordSize;
  uint8_t bytes[kLinkRecordSize];
  file.Read(link.entry.start, kLinkRecordSize, bytes, {"link", index + 1, "record"});
  link.record = DecodeLinkRecord(bytes);
  link.text_region.start = link.record.text_position;
  link.text_region.end = link.text_region.start + link.record.text_length;
  link.text =
      file.ReadText(link.text_region.start, link.record.text_length, {"link", index + 1, "text"});
  return link;
}

BookRegion Empty(const BookRegion& before) { return {before.end, before.end}; }

void LocateRegions(RawBook& book) {
  BookRegions& regions = book.regions;
  const size_t pages = static_cast<size_t>(std::max<int16_t>(book.header.page_count, 0));
  regions.header.start = book.trailer.header_position;
  regions.header.end = regions.header.start + kHeaderSize;
  regions.page_blocks =
      book.pages.empty() ? Empty(regions.header)
                         : BookRegion{book.pages.front().block.start, book.pages.back().block.end};
  regions.titles = book.pages.empty() ? Empty(regions.page_blocks)
                                      : BookRegion{book.pages.front().title_region.start,
                                                   book.pages.back().title_region.end};
  regions.title_order.start = book.header.title_order_position;
  regions.title_order.end = regions.title_order.start + 2 * pages;
  regions.page_index.start = book.header.page_index_position;
  regions.page_index.end = regions.page_index.start + kPageIndexEntrySize * pages;
  regions.link_texts = book.links.empty() ? Empty(regions.page_index)
                                          : BookRegion{book.links.front().text_region.start,
                                                       book.links.back().text_region.end};
  regions.link_table.start = book.header.link_table_position;
  regions.link_table.end =
      regions.link_table.start + uint64_t{kLinkRecordSize} * book.header.link_count;
  regions.trailer.start = book.file_size - kTrailerSize;
  regions.trailer.end = book.file_size;
}

}  // namespace

std::span<const uint8_t> RawPage::coded_line(size_t r) const {
  size_t start = 0;
  for (size_t k = 0; k < r; ++k) start += line_lengths[k];
  return std::span<const uint8_t>(coded).subspan(start, line_lengths[r]);
}

size_t RawBookByteLimit(uint64_t file_size) {
  constexpr size_t kPageModel =
      sizeof(RawPage) +
      kMaxRows * (sizeof(std::vector<uint8_t>) + sizeof(std::string) + kExpansionBufferSize);
  constexpr size_t kLeastPageBytes = kPageIndexEntrySize + kPageRecordSize + 2;
  constexpr size_t kMostModel = kMaxPages * kPageModel + kMaxGlobalLinks * sizeof(RawLink);
  const uint64_t model =
      std::min<uint64_t>(kMostModel, (file_size / kLeastPageBytes + 1) * kPageModel);
  return static_cast<size_t>(file_size + model);
}

BookReadResult ReadBook(std::span<const uint8_t> file) {
  BookReadResult result;
  if (file.size() < kTrailerSize) {
    result.error = "no book trailer: the file holds only " + std::to_string(file.size()) +
                   " bytes, fewer than the trailer's 52";
    return result;
  }
  RawBook book;
  book.file_size = file.size();
  BookFile reader(file, book);

  const uint64_t trailer_position = book.file_size - kTrailerSize;
  book.trailer = DecodeTrailer(file.data() + trailer_position);
  if (book.trailer.magic != kTrailerMagic) {
    result.error = "no trailer magic: the last 52 bytes (from offset " +
                   std::to_string(trailer_position) + ") do not begin with FB FC";
    return result;
  }
  uint8_t header[kHeaderSize];
  reader.Read(book.trailer.header_position, kHeaderSize, header, {"header"});
  book.header = DecodeHeader(header);
  if (book.header.magic != kHeaderMagic) {
    result.error = "no header magic: the header at offset " +
                   std::to_string(book.trailer.header_position) +
                   " does not hold FC FD at its offset 48";
    return result;
  }

  const size_t page_count = static_cast<size_t>(std::max<int16_t>(book.header.page_count, 0));
  if (book.header.page_count < 0) {
    reader.AddProblem(book.trailer.header_position + 50,
                      "page count " + std::to_string(book.header.page_count) + " is negative");
  }
  for (size_t k = 0; k < page_count; ++k) {
    uint8_t entry[2];
    reader.Read(uint64_t{book.header.title_order_position} + 2 * k, 2, entry,
                {"title order entry", k + 1});
    book.title_order.push_back(ReadU16(entry));
  }

  LineExpander expander;
  bool complete = true;
  for (size_t p = 0; p < page_count && complete; ++p) {
    RawPage page = ReadPage(reader, book.header, p, expander);
    const char* stop = reader.Keep(KeptBytes(page));
    complete = stop == nullptr;
    if (complete) {
      book.pages.push_back(std::move(page));
    } else {
      reader.AddProblem(page.block.start, "stopped reading at " + PageName(p) + ": " + stop);
    }
  }
  for (size_t n = 0; n < book.header.link_count && complete; ++n) {
    RawLink link = ReadLink(reader, book.header, n);
    const char* stop = reader.Keep(sizeof(RawLink) + link.text.size());
    complete = stop == nullptr;
    if (complete) {
      book.links.push_back(std::move(link));
    } else {
      reader.AddProblem(link.entry.start,
                        "stopped reading at link " + std::to_string(n + 1) + ": " + stop);
    }
  }
  LocateRegions(book);
  result.book = std::move(book);
  return result;
}

}  // namespace leafwell

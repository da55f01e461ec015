// The records of a book as the viewer reads them, decoded byte by byte
// (little-endian) from the bytes a read delivered. See docs/book-format.md.
#pragma once

#include <cstdint>

namespace leafwell {

inline constexpr uint16_t kTrailerSize = 52;
inline constexpr uint16_t kHeaderSize = 67;
inline constexpr uint16_t kSignatureSize = 44;
inline constexpr uint16_t kPageIndexEntrySize = 10;
inline constexpr uint16_t kPageRecordSize = 12;
inline constexpr uint16_t kPageLinkRecordSize = 4;
inline constexpr uint16_t kLinkRecordSize = 8;
inline constexpr uint16_t kTrailerMagic = 0xFCFB;
inline constexpr uint16_t kHeaderMagic = 0xFDFC;
inline constexpr uint32_t kHeaderVersionWord = 105;

// The code page of a book's text, which the viewer never reads: the hosts
// that draw glyphs themselves draw the page's. Books without it hold 0 in
// the trailer's word, which keeps meaning 437, the screen's own; so the
// tools write 437 as 0 and any other page as its number.
inline constexpr uint16_t kScreenCodePage = 437;
inline constexpr uint16_t BookCodePage(uint16_t trailer_word) {
  return trailer_word == 0 ? kScreenCodePage : trailer_word;
}
inline constexpr uint16_t CodePageWord(uint16_t code_page) {
  return code_page == kScreenCodePage ? 0 : code_page;
}

inline uint16_t ReadU16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
inline void WriteU16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteU32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

struct BookTrailer {
  uint16_t magic;
  uint32_t header_position;
  uint16_t code_page;  // of the book's text; 0 for 437 (see BookCodePage)
  uint8_t signature[kSignatureSize];
};

struct BookHeader {
  uint8_t signature[kSignatureSize];
  uint32_t version;
  uint16_t magic;
  int16_t page_count;
  uint16_t link_count;
  uint32_t title_order_position;
  uint32_t page_index_position;
  uint32_t link_table_position;
  uint8_t emphasis_marker;
};

struct PageIndexEntry {
  uint32_t block_position;
  uint32_t title_position;
  uint16_t title_length;
};

struct PageRecord {
  uint16_t window_position;  // top * 256 + left
  uint16_t window_size;      // rows * 256 + columns
  int16_t frame_style;
  uint8_t frame_colour;
  uint8_t text_colour;
  uint8_t emphasis_colour;
  uint8_t link_colour;
  uint8_t link_count;
  uint8_t next_page_flag;
};

struct PageLinkRecord {
  uint16_t packed_position;  // row * 256 + column
  uint16_t link_number;      // global link, 0 for none
};

struct LinkRecord {
  uint16_t target_page;
  uint32_t text_position;
  uint16_t text_length;
};

BookTrailer DecodeTrailer(const uint8_t* bytes);
BookHeader DecodeHeader(const uint8_t* bytes);
PageIndexEntry DecodePageIndexEntry(const uint8_t* bytes);
PageRecord DecodePageRecord(const uint8_t* bytes);
PageLinkRecord DecodePageLinkRecord(const uint8_t* bytes);
LinkRecord DecodeLinkRecord(const uint8_t* bytes);

void EncodeTrailer(const BookTrailer& record, uint8_t* bytes);
void EncodeHeader(const BookHeader& record, uint8_t* bytes);
void EncodePageIndexEntry(const PageIndexEntry& record, uint8_t* bytes);
void EncodePageRecord(const PageRecord& record, uint8_t* bytes);
void EncodePageLinkRecord(const PageLinkRecord& record, uint8_t* bytes);
void EncodeLinkRecord(const LinkRecord& record, uint8_t* bytes);

}  // namespace leafwell

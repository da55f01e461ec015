// Byte-by-byte little-endian coding of the book's records; structs are never
// overlaid on the bytes, so layout and byte order of the host do not matter.
#include "book/records.h"

namespace leafwell {
namespace {

void CopySignature(const uint8_t* from, uint8_t* to) {
  for (uint16_t i = 0; i < kSignatureSize; ++i) to[i] = from[i];
}

}  // namespace

BookTrailer DecodeTrailer(const uint8_t* bytes) {
  BookTrailer record{};
  record.magic = ReadU16(bytes);
  record.header_position = ReadU32(bytes + 2);
  record.code_page = ReadU16(bytes + 6);
  CopySignature(bytes + 8, record.signature);
  return record;
}

BookHeader DecodeHeader(const uint8_t* bytes) {
  BookHeader record{};
  CopySignature(bytes, record.signature);
  record.version = ReadU32(bytes + 44);
  record.magic = ReadU16(bytes + 48);
  record.page_count = static_cast<int16_t>(ReadU16(bytes + 50));
  record.link_count = ReadU16(bytes + 52);
  record.title_order_position = ReadU32(bytes + 54);
  record.page_index_position = ReadU32(bytes + 58);
  record.link_table_position = ReadU32(bytes + 62);
  record.emphasis_marker = bytes[66];
  return record;
}

PageIndexEntry DecodePageIndexEntry(const uint8_t* bytes) {
  PageIndexEntry record{};
  record.block_position = ReadU32(bytes);
  record.title_position = ReadU32(bytes + 4);
  record.title_length = ReadU16(bytes + 8);
  return record;
}

PageRecord DecodePageRecord(const uint8_t* bytes) {
  PageRecord record{};
  record.window_position = ReadU16(bytes);
  record.window_size = ReadU16(bytes + 2);
  record.frame_style = static_cast<int16_t>(ReadU16(bytes + 4));
  record.frame_colour = bytes[6];
  record.text_colour = bytes[7];
  record.emphasis_colour = bytes[8];
  record.link_colour = bytes[9];
  record.link_count = bytes[10];
  record.next_page_flag = bytes[11];
  return record;
}

PageLinkRecord DecodePageLinkRecord(const uint8_t* bytes) {
  PageLinkRecord record{};
  record.packed_position = ReadU16(bytes);
  record.link_number = ReadU16(bytes + 2);
  return record;
}

LinkRecord DecodeLinkRecord(const uint8_t* bytes) {
  LinkRecord record{};
  record.target_page = ReadU16(bytes);
  record.text_position = ReadU32(bytes + 2);
  record.text_length = ReadU16(bytes + 6);
  return record;
}

void EncodeTrailer(const BookTrailer& record, uint8_t* bytes) {
  WriteU16(bytes, record.magic);
  WriteU32(bytes + 2, record.header_position);
  WriteU16(bytes + 6, record.code_page);
  CopySignature(record.signature, bytes + 8);
}

void EncodeHeader(const BookHeader& record, uint8_t* bytes) {
  CopySignature(record.signature, bytes);
  WriteU32(bytes + 44, record.version);
  WriteU16(bytes + 48, record.magic);
  WriteU16(bytes + 50, static_cast<uint16_t>(record.page_count));
  WriteU16(bytes + 52, record.link_count);
  WriteU32(bytes + 54, record.title_order_position);
  WriteU32(bytes + 58, record.page_index_position);
  WriteU32(bytes + 62, record.link_table_position);
  bytes[66] = record.emphasis_marker;
}

void EncodePageIndexEntry(const PageIndexEntry& record, uint8_t* bytes) {
  WriteU32(bytes, record.block_position);
  WriteU32(bytes + 4, record.title_position);
  WriteU16(bytes + 8, record.title_length);
}

void EncodePageRecord(const PageRecord& record, uint8_t* bytes) {
  WriteU16(bytes, record.window_position);
  WriteU16(bytes + 2, record.window_size);
  WriteU16(bytes + 4, static_cast<uint16_t>(record.frame_style));
  bytes[6] = record.frame_colour;
  bytes[7] = record.text_colour;
  bytes[8] = record.emphasis_colour;
  bytes[9] = record.link_colour;
  bytes[10] = record.link_count;
  bytes[11] = record.next_page_flag;
}

void EncodePageLinkRecord(const PageLinkRecord& record, uint8_t* bytes) {
  WriteU16(bytes, record.packed_position);
  WriteU16(bytes + 2, record.link_number);
}

void EncodeLinkRecord(const LinkRecord& record, uint8_t* bytes) {
  WriteU16(bytes, record.target_page);
  WriteU32(bytes + 2, record.text_position);
  WriteU16(bytes + 6, record.text_length);
}

}  // namespace leafwell

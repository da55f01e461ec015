#include "book/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace leafwell {
namespace {

// Every field holds a distinct value, so a field read from the wrong offset,
// in the wrong byte order or with the wrong sign shows.

TEST(Records, PageRecordFieldsAndSignedFrameStyle) {
  const std::vector<uint8_t> bytes = {0x05, 0x03, 0x1E, 0x03, 0xFE, 0xFF,
                                      0x1F, 0x2E, 0x3D, 0x4C, 0xFF, 0x01};
  const PageRecord record = DecodePageRecord(bytes.data());
  EXPECT_EQ(record.window_position, 0x0305);
  EXPECT_EQ(record.window_size, 0x031E);
  EXPECT_EQ(record.frame_style, -2);
  EXPECT_EQ(record.frame_colour, 0x1F);
  EXPECT_EQ(record.text_colour, 0x2E);
  EXPECT_EQ(record.emphasis_colour, 0x3D);
  EXPECT_EQ(record.link_colour, 0x4C);
  EXPECT_EQ(record.link_count, 255);
  EXPECT_EQ(record.next_page_flag, 1);
  std::vector<uint8_t> again(kPageRecordSize);
  EncodePageRecord(record, again.data());
  EXPECT_EQ(again, bytes);
}

TEST(Records, HeaderAndTrailerFields) {
  std::vector<uint8_t> header(kHeaderSize);
  for (int i = 0; i < kSignatureSize; ++i) header[i] = static_cast<uint8_t>(i + 1);
  const std::vector<uint8_t> fields = {0x69, 0x00, 0x00, 0x00, 0xFC, 0xFD, 0x01, 0x80,
                                       0x34, 0x12, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12,
                                       0x13, 0x14, 0x21, 0x22, 0x23, 0x84, 0x07};
  std::copy(fields.begin(), fields.end(), header.begin() + kSignatureSize);
  const BookHeader decoded = DecodeHeader(header.data());
  EXPECT_EQ(decoded.signature[0], 1);
  EXPECT_EQ(decoded.signature[43], 44);
  EXPECT_EQ(decoded.version, kHeaderVersionWord);
  EXPECT_EQ(decoded.magic, kHeaderMagic);
  EXPECT_EQ(decoded.page_count, -32767);
  EXPECT_EQ(decoded.link_count, 0x1234);
  EXPECT_EQ(decoded.title_order_position, 0x04030201u);
  EXPECT_EQ(decoded.page_index_position, 0x14131211u);
  EXPECT_EQ(decoded.link_table_position, 0x84232221u);
  EXPECT_EQ(decoded.emphasis_marker, 0x07);
  std::vector<uint8_t> again(kHeaderSize);
  EncodeHeader(decoded, again.data());
  EXPECT_EQ(again, header);

  std::vector<uint8_t> trailer = {0xFB, 0xFC, 0xE8, 0x03, 0x00, 0x80, 0x34, 0x12};
  for (int i = 0; i < kSignatureSize; ++i) trailer.push_back(static_cast<uint8_t>(0x80 + i));
  const BookTrailer decoded_trailer = DecodeTrailer(trailer.data());
  EXPECT_EQ(decoded_trailer.magic, kTrailerMagic);
  EXPECT_EQ(decoded_trailer.header_position, 0x800003E8u);
  EXPECT_EQ(decoded_trailer.code_page, 0x1234);
  EXPECT_EQ(decoded_trailer.signature[43], 0x80 + 43);
  std::vector<uint8_t> trailer_again(kTrailerSize);
  EncodeTrailer(decoded_trailer, trailer_again.data());
  EXPECT_EQ(trailer_again, trailer);
}

TEST(Records, IndexEntryAndLinkRecords) {
  const std::vector<uint8_t> entry = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
  const PageIndexEntry index = DecodePageIndexEntry(entry.data());
  EXPECT_EQ(index.block_position, 0x04030201u);
  EXPECT_EQ(index.title_position, 0x08070605u);
  EXPECT_EQ(index.title_length, 0x0A09);
  std::vector<uint8_t> again(kPageIndexEntrySize);
  EncodePageIndexEntry(index, again.data());
  EXPECT_EQ(again, entry);

  const std::vector<uint8_t> page_link = {0x12, 0x03, 0x00, 0x10};
  const PageLinkRecord link = DecodePageLinkRecord(page_link.data());
  EXPECT_EQ(link.packed_position, 0x0312);
  EXPECT_EQ(link.link_number, 0x1000);
  std::vector<uint8_t> link_again(kPageLinkRecordSize);
  EncodePageLinkRecord(link, link_again.data());
  EXPECT_EQ(link_again, page_link);

  const std::vector<uint8_t> link_bytes = {0x02, 0x80, 0x8A, 0x04, 0x00, 0xF0, 0x04, 0x01};
  const LinkRecord global = DecodeLinkRecord(link_bytes.data());
  EXPECT_EQ(global.target_page, 0x8002);
  EXPECT_EQ(global.text_position, 0xF000048Au);
  EXPECT_EQ(global.text_length, 0x0104);
  std::vector<uint8_t> global_again(kLinkRecordSize);
  EncodeLinkRecord(global, global_again.data());
  EXPECT_EQ(global_again, link_bytes);
}

}  // namespace
}  // namespace leafwell

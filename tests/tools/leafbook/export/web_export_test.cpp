// export web: which bytes of a file travel into the page, and how the book,
// font and palette go into the web viewer's page.
#include "tools/leafbook/export/web_export.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "book/book_reader.h"
#include "book/records.h"
#include "leafbook_test_support.h"
#include "tools/leafbook/render/screen_capture.h"

namespace leafwell {
namespace {

constexpr char kSource[] = "= One\n[two](Two)\n= Two\n@next\n*two*\n";
constexpr char kViewerPage[] =
    "<html><script type=\"application/json\" id=\"leafwell-first\">{}</script>"
    "<script type=\"application/json\" id=\"leafwell-book\">{}</script></html>";

std::vector<uint8_t> Gunzip(const std::vector<uint8_t>& packed) {
  z_stream stream{};
  inflateInit2(&stream, 15 + 16);
  std::vector<uint8_t> out(1 << 16);
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

std::vector<uint8_t> FromBase64(const std::string& text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    group = group << 6 | static_cast<uint32_t>(kDigits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(group >> bits));
    }
  }
  return out;
}

// The value of a string field of the page's book data.
std::string Field(const std::string& html, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const size_t at = html.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return html.substr(start, html.find('"', start) - start);
}

TEST(CutBook, AReadableBookTravelsAloneWithItsHeaderFirst) {
  ScratchFolder folder;
  const Built built = BuildText(folder, kSource, StandInViewer(3000));
  ASSERT_TRUE(built.ok) << built.Messages();
  TravellingBook book;
  std::string error;
  ASSERT_TRUE(CutBook(built.file, book, error)) << error;
  EXPECT_EQ(book.offset, 0u);
  EXPECT_EQ(book.damage, "");
  EXPECT_EQ(book.bytes.size(), built.file.size() - 3000);
  const BookReadResult read = ReadBook(book.bytes);
  ASSERT_TRUE(read.book) << read.error;
  EXPECT_EQ(read.book->trailer.header_position, 0u);
  EXPECT_EQ(read.book->pages.size(), 2u);
}

TEST(CutBook, ADamagedBookTravelsAsItLiesBehindItsOffset) {
  ScratchFolder folder;
  Built built = BuildText(folder, kSource, StandInViewer(3000));
  ASSERT_TRUE(built.ok) << built.Messages();
  // The page index said to lie in the program part: the book cannot move.
  WriteU32(built.file.data() + 3000 + 58, 10);
  TravellingBook book;
  std::string error;
  ASSERT_TRUE(CutBook(built.file, book, error)) << error;
  EXPECT_NE(book.damage, "");
  EXPECT_EQ(book.offset, 3000u);
  EXPECT_TRUE(std::equal(book.bytes.begin(), book.bytes.end(), built.file.begin() + 3000));
}

// No header where the trailer points (past the end, at 0 inside the
// program, at a byte that is no header): the viewer rejects the file on the
// magic number, so only the trailer travels, at its place.
TEST(CutBook, WithoutAHeaderWhereTheTrailerPointsOnlyTheTrailerTravels) {
  ScratchFolder folder;
  const Built built = BuildText(folder, kSource, StandInViewer(3000));
  ASSERT_TRUE(built.ok) << built.Messages();
  for (const uint32_t position : {0xFFFFFF00u, 0u, 3001u}) {
    std::vector<uint8_t> file = built.file;
    WriteU32(file.data() + file.size() - kTrailerSize + 2, position);
    TravellingBook book;
    std::string error;
    ASSERT_TRUE(CutBook(file, book, error)) << error;
    EXPECT_NE(book.damage, "") << position;
    EXPECT_EQ(book.offset, file.size() - kTrailerSize) << position;
    EXPECT_TRUE(std::equal(book.bytes.begin(), book.bytes.end(), file.end() - kTrailerSize))
        << position;
    EXPECT_EQ(book.bytes.size(), kTrailerSize) << position;
  }
}

// The first screen the page draws is the viewer's over the bytes that
// travel: the same as over the whole file; none where the viewer rejects.
TEST(FirstScreen, IsTheViewersFirstScreenOverTheTravellingBytes) {
  ScratchFolder folder;
  const Built built = BuildText(folder, kSource, StandInViewer(3000));
  ASSERT_TRUE(built.ok) << built.Messages();
  std::vector<uint16_t> whole;
  std::string error;
  ASSERT_TRUE(CaptureScreen(built.file, {}, whole, error)) << error;
  std::vector<uint8_t> damaged = built.file;
  WriteU32(damaged.data() + 3000 + 58, 10);  // cannot move: goes as it lies
  std::vector<uint8_t> rejected = built.file;
  rejected[3000 + 48] ^= 0xFF;  // the header's magic number
  for (const auto& [file, want] :
       {std::pair{&built.file, whole}, {&rejected, std::vector<uint16_t>{}}}) {
    TravellingBook book;
    ASSERT_TRUE(CutBook(*file, book, error)) << error;
    EXPECT_EQ(FirstScreen(book), want);
  }
  TravellingBook book;
  ASSERT_TRUE(CutBook(damaged, book, error)) << error;
  std::vector<uint16_t> as_it_lies;
  ASSERT_TRUE(CaptureScreen(damaged, {}, as_it_lies, error)) << error;
  EXPECT_EQ(FirstScreen(book), as_it_lies);
  EXPECT_EQ(FirstScreen(book).size(), 2000u);
}

TEST(CutBook, RefusesAFileWithoutATrailer) {
  for (const std::vector<uint8_t>& file :
       {std::vector<uint8_t>{}, std::vector<uint8_t>(51, 0), StandInViewer(4000)}) {
    TravellingBook book;
    std::string error;
    EXPECT_FALSE(CutBook(file, book, error)) << file.size();
    EXPECT_NE(error, "");
  }
}

TEST(ComposeWebPage, FillsTheBookSlotWithTheBookFontPaletteAndSwitch) {
  WebPageParts parts;
  parts.viewer_page = kViewerPage;
  parts.book.bytes = {1, 2, 3, 250, 251, 252, 0};
  parts.book.offset = 4096;
  parts.font.glyphs[65][3] = 0x81;
  parts.mouse_switch = 0;
  parts.first_screen = {0x1741, 0xB0FF};
  std::string html, error;
  ASSERT_TRUE(ComposeWebPage(parts, html, error)) << error;
  EXPECT_EQ(FromBase64(Field(html, "first")), (std::vector<uint8_t>{0x41, 0x17, 0xFF, 0xB0}));

  EXPECT_EQ(Gunzip(FromBase64(Field(html, "book"))), parts.book.bytes);
  const std::vector<uint8_t> font = FromBase64(Field(html, "font"));
  ASSERT_EQ(font.size(), 256u * 16);
  EXPECT_EQ(font[65 * 16 + 3], 0x81);
  EXPECT_NE(html.find("\"offset\":4096,"), std::string::npos);
  EXPECT_NE(html.find("\"palette\":[0,170,43520,43690,11141120,11141290,11162880,11184810,"
                      "5592405,5592575,5635925,5636095,16733525,16733695,16777045,16777215]"),
            std::string::npos);
  EXPECT_NE(html.find("\"mouse\":0}</script></html>"), std::string::npos);
  EXPECT_EQ(html.find("{}</script>"), std::string::npos);
}

TEST(ComposeWebPage, RefusesAPageWithoutExactlyOneBookSlot) {
  for (const std::string& page :
       {std::string("<html></html>"), std::string(kViewerPage) + kViewerPage}) {
    WebPageParts parts;
    parts.viewer_page = page;
    std::string html, error;
    EXPECT_FALSE(ComposeWebPage(parts, html, error)) << page;
    EXPECT_NE(error, "");
  }
}

}  // namespace
}  // namespace leafwell

#include "book/page_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_writer.h"

namespace leafwell {
namespace {

// The title of a page of a program file held in memory.
std::string Title(const std::vector<uint8_t>& file, int page, size_t capacity = 256) {
  const BookBytes book{file.size(),
                       [](void* context, uint64_t position, uint8_t* out, size_t count) {
                         const auto* bytes = static_cast<const std::vector<uint8_t>*>(context);
                         std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(position), count,
                                     out);
                         return true;
                       },
                       const_cast<std::vector<uint8_t>*>(&file)};
  std::vector<uint8_t> out(capacity);
  return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(ReadPageTitle(
                                                    book, page, out.data(), capacity)));
}

std::vector<uint8_t> ProgramFile() {
  BookSpec book;
  book.signature = "Page title test";
  for (const char* title : {"Contents", "Keys and \xE1", "Last"}) {
    PageSpec page;
    page.title = title;
    page.lines = {"Text"};
    book.pages.push_back(page);
  }
  std::vector<uint8_t> file(100, 0xEE);  // the program before the book
  const std::vector<uint8_t> tail = WriteBook(book, static_cast<uint32_t>(file.size()));
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

TEST(PageTitleTest, EachPagesTitleAndNoneBeyond) {
  const std::vector<uint8_t> file = ProgramFile();
  EXPECT_EQ(Title(file, 1), "Contents");
  EXPECT_EQ(Title(file, 2), "Keys and \xE1");
  EXPECT_EQ(Title(file, 3), "Last");
  EXPECT_EQ(Title(file, 2, 4), "Keys");  // cut at the capacity
  EXPECT_EQ(Title(file, 0), "");
  EXPECT_EQ(Title(file, 4), "");
}

TEST(PageTitleTest, ABrokenBookGivesNoTitleAndNoReadOutside) {
  std::vector<uint8_t> cut = ProgramFile();
  cut.erase(cut.begin() + 100, cut.begin() + 140);  // positions now point past the end
  EXPECT_EQ(Title(cut, 1), "");
  std::vector<uint8_t> no_trailer = ProgramFile();
  no_trailer.resize(no_trailer.size() - 1);
  EXPECT_EQ(Title(no_trailer, 1), "");
  EXPECT_EQ(Title(std::vector<uint8_t>(10, 0), 1), "");
}

}  // namespace
}  // namespace leafwell

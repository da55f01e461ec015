#include "fuzz/seed_books.h"

namespace leafwell {

namespace {

PageSpec Page(std::string title, uint8_t top, uint8_t left, uint8_t rows, uint8_t columns) {
  PageSpec page;
  page.title = std::move(title);
  page.top = top, page.left = left, page.rows = rows, page.columns = columns;
  return page;
}

BookSpec OnePage() {
  BookSpec book;
  book.signature = "one page";
  PageSpec page = Page("Only", 5, 10, 3, 30);
  page.lines = {"A single page.", "", "  With \x01one\x01 word."};
  book.pages.push_back(page);
  return book;
}

// Three pages joined by links, next-page steps and a way back.
BookSpec LinkedPages() {
  BookSpec book;
  book.signature = "linked pages";
  PageSpec first = Page("First", 3, 5, 6, 40);
  first.frame_style = -2;
  first.next_page = true;
  first.lines = {" Start here.", "", " Go to        or to", "",
                 "  \x01"
                 "Emphasis\x01 and ---- runs"};
  first.links = {{3, 8, 2, "Second"}, {3, 22, 3, "Third"}};
  PageSpec second = Page("Second", 8, 20, 4, 30);
  second.frame_style = 3;
  second.next_page = true;
  second.frame_colour = 0x4E, second.text_colour = 0x47, second.link_colour = 0x2F;
  second.lines = {" Second page", "", " Back to"};
  second.links = {{3, 10, 1, "First"}};
  PageSpec third = Page("Third", 2, 2, 10, 60);
  third.frame_style = -0xB1;
  third.next_page = true;  // on the last page: an arrow, but no way on
  third.lines = {" \xDA\xC4\xC4\xBF box   \x01open emphasis"};
  third.links = {{5, 2, 1, "Home"}, {5, 10, 2, "Second"}, {9, 40, 3, "Here"}};
  book.pages = {first, second, third};
  return book;
}

// Many links on one page, several with the same first letter, in rows above
// and below each other for the vertical moves.
BookSpec CrowdedPage() {
  BookSpec book;
  book.signature = "crowded page";
  PageSpec page = Page("Crowded", 1, 1, 23, 78);
  page.frame_style = 4;
  for (uint8_t row = 1; row <= 23; row += 2) {
    for (uint8_t column = 2; column < 70; column += 17) {
      const char letter = static_cast<char>('A' + (row + column) % 5);
      page.links.push_back({row, column, static_cast<uint16_t>(1 + row % 2), {letter, 'x'}});
    }
  }
  PageSpec other = Page("Other", 20, 70, 3, 8);
  other.lines = {"\x01", "end"};
  other.links = {{2, 5, 1, "b"}};
  book.pages = {page, other};
  return book;
}

// Windows touching the screen's edges, one with a shadow in the corner.
BookSpec EdgeWindows() {
  BookSpec book;
  book.signature = "edge windows";
  book.emphasis_marker = '*';
  PageSpec top_left = Page("Top left", 1, 1, 1, 2);
  top_left.next_page = true;
  PageSpec corner = Page("Corner", 21, 74, 2, 3);
  corner.frame_style = -1;
  corner.next_page = true;
  corner.lines = {"*x", "ab"};
  corner.links = {{2, 1, 1, "q"}};
  PageSpec wide = Page("Wide", 12, 1, 1, 78);
  wide.lines = {std::string(77, '\xDB')};
  book.pages = {top_left, corner, wide};
  return book;
}

}  // namespace

std::vector<SeedBook> SeedBooks() {
  return {{"one_page", OnePage()},
          {"linked_pages", LinkedPages()},
          {"crowded_page", CrowdedPage()},
          {"edge_windows", EdgeWindows()}};
}

std::vector<uint8_t> SeedProgramFile(const BookSpec& book) {
  return StandInProgramWithBook(book, kSeedProgramSize);
}

}  // namespace leafwell

#include "test_book.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace leafwell {

BookSpec TerminalTestBook(int pages) {
  BookSpec book;
  book.signature = "Leafwell terminal test book";
  for (int k = 1; k <= pages; ++k) {
    PageSpec page;
    page.title = "Page " + std::to_string(k);
    page.top = static_cast<uint8_t>(2 + k % 3);
    page.left = static_cast<uint8_t>(6 + k % 5);
    page.rows = 12;
    page.columns = 56;
    page.frame_style = -2;
    page.frame_colour = 0x1F;
    page.text_colour = 0x1E;
    page.emphasis_colour = 0x1A;
    page.link_colour = 0x3F;
    page.next_page = k < pages;
    const std::string number = std::to_string(k);
    page.lines = {
        " This is page " + number + " of the test book.",
        " Words in \x01"
        "colour\x01 stand out; links lead on.",
        "",
        " Next:",
        " Back:",
        " Last:",
        "",
        " Box \xC4\xC4 \xB3 \xDA\xBF \xB0\xB1\xB2\xDB \x03\x04\x05 \x82\x94\x81 \xE0\xE1",
    };
    const auto target = [&](int t) { return static_cast<uint16_t>((t - 1) % pages + 1); };
    page.links = {
        {4, 8, target(k + 1), "Page " + std::to_string(target(k + 1))},
        {5, 8, target(k + pages - 1), "Page " + std::to_string(target(k + pages - 1))},
        {5, 20, target(1), "First page"},
        {6, 8, target(pages), "Last page"},
        {10, 30, target(k + 2), "Two on"},
    };
    book.pages.push_back(page);
  }
  return book;
}

void WriteProgramWithBook(const std::string& program, const std::string& path, const BookSpec& book,
                          const ProgramOptions& options) {
  std::ifstream in(program, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (bytes.empty()) throw std::runtime_error("cannot read " + program);
  if (!options.mouse_switch) {
    // The NameRecord as delivered: HANDBOOK.EXE, then the mouse switch.
    static constexpr char kRecord[] = "HANDBOOK.EXE\x01  ";
    const auto found = std::search(bytes.begin(), bytes.end(), kRecord, kRecord + 15);
    if (found == bytes.end()) throw std::runtime_error("no NameRecord in " + program);
    found[12] = 0;
  }
  const std::vector<uint8_t> tail = WriteBook(book, static_cast<uint32_t>(bytes.size()));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  if (options.corrupt) bytes[bytes.size() - 52] ^= 0xFF;  // the trailer magic
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out || chmod(path.c_str(), 0755) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace leafwell

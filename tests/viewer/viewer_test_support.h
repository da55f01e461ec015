// Books and started viewers for the viewer's tests: a page with sensible
// defaults, a viewer started on a program file and showing page 1, and
// byte patches for books that break the format's limits.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/book_writer.h"
#include "book/records.h"
#include "host/scripted/scripted_machine.h"
#include "host/scripted/stand_in_program.h"

namespace leafwell::test {

inline PageSpec MakePage(uint8_t top, uint8_t left, uint8_t rows, uint8_t columns) {
  PageSpec page;
  page.title = "page at " + std::to_string(top) + "," + std::to_string(left);
  page.top = top, page.left = left, page.rows = rows, page.columns = columns;
  page.frame_style = 2;
  page.frame_colour = 0x1F, page.text_colour = 0x1F, page.emphasis_colour = 0x1E;
  page.link_colour = 0x70;
  return page;
}

inline BookSpec MakeBook(std::vector<PageSpec> pages) {
  BookSpec book;
  book.signature = "viewer test book";
  // Titles must be unique; number them.
  for (size_t i = 0; i < pages.size(); ++i) pages[i].title = "page " + std::to_string(i + 1);
  book.pages = std::move(pages);
  return book;
}

// Started and showing page 1, as the navigation loop finds it.
inline std::unique_ptr<ScriptedMachine> StartViewer(const std::vector<uint8_t>& program_file,
                                                    const MachineOptions& options = {}) {
  auto machine = std::make_unique<ScriptedMachine>(program_file, options);
  if (!machine->viewer().StartUp()) throw std::runtime_error("the book was rejected");
  machine->viewer().PrepareScreen();
  return machine;
}

inline std::unique_ptr<ScriptedMachine> StartViewer(const BookSpec& book,
                                                    const MachineOptions& options = {}) {
  return StartViewer(MakeProgramFile(book), options);
}

// Where the parts of a page lie in a program file made by MakeProgramFile.
struct PageLayout {
  uint32_t record;      // the PageRecord
  uint32_t page_links;  // the first PageLinkRecord
};

inline BookHeader HeaderOf(const std::vector<uint8_t>& file) {
  const BookTrailer trailer = DecodeTrailer(&file[file.size() - kTrailerSize]);
  return DecodeHeader(&file[trailer.header_position]);
}

inline PageLayout LayoutOf(const std::vector<uint8_t>& file, int page) {
  const BookHeader header = HeaderOf(file);
  const PageIndexEntry entry = DecodePageIndexEntry(
      &file[header.page_index_position + static_cast<uint32_t>(page - 1) * kPageIndexEntrySize]);
  return {entry.block_position, entry.block_position + kPageRecordSize};
}

inline void PatchU16(std::vector<uint8_t>& file, uint32_t at, uint16_t value) {
  WriteU16(&file.at(at + 1) - 1, value);
}
inline void PatchU32(std::vector<uint8_t>& file, uint32_t at, uint32_t value) {
  WriteU32(&file.at(at + 3) - 3, value);
}

}  // namespace leafwell::test

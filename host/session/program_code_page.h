// The code page of the book in a program file, read through the host's
// files, for the hosts that draw the book's glyphs themselves.
#pragma once

#include "book/book_code_page.h"
#include "codepage/code_page.h"
#include "pc/simulated/host_file.h"

namespace leafwell {

// The page the book's trailer names; code page 437 for a file without a
// book, one that cannot be read, or a page leafwell does not know.
inline const CodePage& ProgramCodePage(const char* program_file) {
  host_file::Opened opened = host_file::Open(program_file, host_file::Access::kRead, false);
  if (opened.handle == host_file::kNoHandle) return CodePage437();
  const int64_t size = host_file::Size(opened.handle);
  const BookBytes book{size < 0 ? 0 : static_cast<uint64_t>(size),
                       [](void* context, uint64_t position, uint8_t* out, size_t count) {
                         const auto handle = *static_cast<host_file::Handle*>(context);
                         return host_file::ReadAt(handle, out, count, position) ==
                                static_cast<int64_t>(count);
                       },
                       &opened.handle};
  const uint16_t number = ReadBookCodePage(book);
  host_file::Close(opened.handle);
  return ShownCodePage(number);
}

}  // namespace leafwell

// Moves a book from the file that carries it onto another program part. The
// book's bytes run from its header to the end of the file; every absolute
// position stored in it shifts by the difference between the new program
// part's size and the old header position.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace leafwell {

// The program followed by the relocated book, or false with a reason when
// the file carries no book or a stored position points in front of it.
bool RelocateBook(std::span<const uint8_t> carrier, std::span<const uint8_t> program,
                  std::vector<uint8_t>& out, std::string& error);

}  // namespace leafwell

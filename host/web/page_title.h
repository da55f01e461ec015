// A page's title as the book stores it, read straight from the book's bytes
// for the browser's title bar. The book is outside input: every position is
// checked against the bytes there are.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace leafwell {

// The title of page (1-based) as code page 437 bytes; empty when the book
// has no such page or its title lies outside the bytes.
std::string PageTitle(std::span<const uint8_t> book, int page);

}  // namespace leafwell

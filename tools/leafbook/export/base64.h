// Base64 (RFC 4648, with padding), for bytes carried inside web pages.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace leafwell {

std::string Base64(std::span<const uint8_t> bytes);

}  // namespace leafwell

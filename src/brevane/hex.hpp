#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

// Two lower-case hexadecimal digits per byte, high nibble first.
std::string hex_lower(std::span<const std::uint8_t> bytes);

// Digits in either case, two per byte; odd length or any other character
// gives none. The empty text gives no bytes.
std::optional<std::vector<std::uint8_t>> hex_decode(std::string_view text);

}  // namespace vyr

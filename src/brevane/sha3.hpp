#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vyr {

using Digest = std::array<std::uint8_t, 32>;

// SHA3-256 (FIPS 202) of the bytes.
Digest sha3_256(std::string_view bytes);

}  // namespace vyr

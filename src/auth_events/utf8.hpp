#pragma once
// UTF-8 as the readers hold strings to it and as paths are shown.

#include <cstddef>
#include <string>
#include <string_view>

namespace vyr {

// Length of the well-formed UTF-8 sequence starting at `at`, or 0 when the
// bytes there do not form one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// The text with each maximal ill-formed subsequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view text);

}  // namespace vyr

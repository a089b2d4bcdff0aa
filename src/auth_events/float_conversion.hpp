#pragma once
// The reader's conversion of a decimal number into a 64-bit float. It is not
// the correctly rounded conversion, and its results reach the digests, so its
// steps are fixed.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vyr {

struct DecimalConversion {
    double value = 0.0;
    // Set when the number is out of range: the length of the text up to the
    // point where that shows (the exponent digit that overflows 32 bits, or
    // the whole number).
    std::optional<std::size_t> out_of_range_at;
};

// `number` is the text of a well-formed JSON number.
DecimalConversion decimal_to_double(std::string_view number);

}  // namespace vyr

/*
 * Turns a double into its single text form by taking the shortest digits that read back to the
 * same value and laying them out by fixed rules. Non-finite values, the sign and zero are settled
 * first, so the digit extraction meets only finite, non-zero magnitudes. The decimal exponent and
 * the digit count then choose between exponent form and three positional layouts. Nothing is kept
 * between calls.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "auth_events/float_text.hpp"

namespace vyr {

namespace {

// Positional form is used for decimal exponents in this range, exponent form outside it.
constexpr int kLowestPositionalExponent = -5;
constexpr int kHighestPositionalExponent = 15;

// Shortest round-trip significand digits and decimal exponent of a finite,
// non-zero magnitude, taken from std::to_chars' scientific form ("d.ddde+XX").
struct ShortestDigits {
    // Holds neither sign nor point; the point belongs after the first digit, so 1500.0 is "15"
    // with exponent 3.
    std::string digits;
    int exponent = 0;
};

ShortestDigits shortest_digits(double magnitude) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    if (ec != std::errc{}) {
        // 64 bytes always hold a double's scientific form.
        std::fputs("scalar serializes\n", stderr);
        std::abort();
    }
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e_at = text.find('e');
    ShortestDigits result;
    for (const char c : text.substr(0, e_at)) {
        if (c != '.') {
            result.digits.push_back(c);
        }
    }
    std::string_view exponent_text = text.substr(e_at + 1);
    // The sign is noted and cut off because from_chars rejects a leading plus, as in "+03".
    const bool negative = exponent_text.front() == '-';
    exponent_text.remove_prefix(1);  // to_chars always writes the exponent's sign
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    result.exponent = negative ? -exponent : exponent;
    return result;
}

}  // namespace

std::string canonical_float_text(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    std::string out;
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss.
    if (std::signbit(value)) {
        out.push_back('-');
    }
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        out += "0.0";
        return out;
    }
    const auto [digits, exponent] = shortest_digits(magnitude);
    const int count = static_cast<int>(digits.size());
    if (exponent < kLowestPositionalExponent || exponent > kHighestPositionalExponent) {
        out.push_back(digits.front());
        if (count > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= count - 1) {
        out += digits;
        // Zeros fill the places down to the units: "15" with exponent 3 needs 3 - 2 + 1 = 2 of
        // them, giving 1500.0.
        out.append(static_cast<std::size_t>(exponent - count + 1), '0');
        out += ".0";
    } else if (exponent >= 0) {
        out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(exponent + 1));
    } else {
        out += "0.";
        // "15" with exponent -4 takes three zeros after the point, giving 0.00015.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

}  // namespace vyr

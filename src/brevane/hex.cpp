/*
 * Converts bytes to hexadecimal text with a digit string and back with a 256-entry table filled at
 * compile time, so decoding costs two lookups per byte and no branching on character ranges.
 */
#include "brevane/hex.hpp"

#include <array>

namespace vyr {

namespace {

constexpr char kLowerHexDigits[] = "0123456789abcdef";

// Digit values stop at 15, so this marker can't be mistaken for one.
constexpr std::uint8_t kNotHex = 0xFF;

// The value of every byte as a hexadecimal digit in either case, or kNotHex:
// signatures are tens of kilobytes of digits, decoded once per event.
constexpr std::array<std::uint8_t, 256> make_nibble_table() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotHex);
    for (int digit = 0; digit < 10; ++digit) table['0' + digit] = static_cast<std::uint8_t>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        table['a' + digit] = static_cast<std::uint8_t>(10 + digit);
        table['A' + digit] = static_cast<std::uint8_t>(10 + digit);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kNibbleValues = make_nibble_table();

}  // namespace

std::string hex_lower(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(kLowerHexDigits[byte >> 4]);
        text.push_back(kLowerHexDigits[byte & 0x0F]);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> hex_decode(std::string_view text) {
    // With an even length, the index 2 * i + 1 below stays inside the text.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; without the cast, a character above 0x7F could become a
        // negative value and index outside the table.
        const std::uint8_t high = kNibbleValues[static_cast<unsigned char>(text[2 * i])];
        const std::uint8_t low = kNibbleValues[static_cast<unsigned char>(text[2 * i + 1])];
        if (high == kNotHex || low == kNotHex) {
            return std::nullopt;
        }
        // For "a7", high is 10 and low is 7: 10 << 4 | 7 is 167, or 0xA7.
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

}  // namespace vyr

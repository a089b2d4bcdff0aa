#pragma once
// Whether a text's bytes may stand in a JSON string literal as they are: no
// control byte, quotation mark or backslash. Nearly every text of the
// canonical text is plain and a few bytes long, so the test is made eight
// bytes at a time, on the words that copy the text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vyr {

inline bool byte_needs_escape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// Nonzero when any of the eight bytes of `word` needs an escape (exact as a
// whole, though not telling which byte).
inline std::uint64_t escape_bits(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto any_below = [](std::uint64_t v, std::uint64_t n) { return (v - kOnes * n) & ~v & kHighs; };
    return any_below(word, 0x20) | any_below(word ^ (kOnes * '"'), 1) | any_below(word ^ (kOnes * '\\'), 1);
}

// Copies `text` to `to` and returns whether it is plain. The copy is made
// either way; a caller whose text is not plain writes it again, escaped.
inline bool copy_if_plain(char* to, std::string_view text) {
    const char* from = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        // Whole words, the last one overlapping the one before.
        std::uint64_t found = 0;
        std::uint64_t word = 0;
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            std::memcpy(&word, from + i, 8);
            found |= escape_bits(word);
            std::memcpy(to + i, &word, 8);
        }
        std::memcpy(&word, from + size - 8, 8);
        found |= escape_bits(word);
        std::memcpy(to + size - 8, &word, 8);
        return found == 0;
    }
    if (size >= 4) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, from, 4);
        std::memcpy(&high, from + size - 4, 4);
        std::memcpy(to, &low, 4);
        std::memcpy(to + size - 4, &high, 4);
        return escape_bits(std::uint64_t{high} << 32 | low) == 0;
    }
    bool plain = true;
    for (std::size_t i = 0; i < size; ++i) {
        to[i] = from[i];
        plain = plain && !byte_needs_escape(static_cast<unsigned char>(from[i]));
    }
    return plain;
}

}  // namespace vyr

#pragma once
// The inline fast paths of the JSON reader (json_syntax.hpp, which includes
// this file at its end). Every key and value of a file passes through them.
// Each takes the common, well-formed case itself and leaves anything else,
// errors included, to the full rules, from where it stands.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "auth_events/json_syntax.hpp"

namespace vyr {

namespace full_rules {
Status read_string(JsonReader& reader, std::string& out);
Result<std::string_view> read_string_view(JsonReader& reader, std::string& scratch);
Result<bool> array_has_next(JsonReader& reader, bool first);
Result<std::optional<std::string_view>> object_next_key(JsonReader& reader, bool first, std::string& scratch);
Status object_colon(JsonReader& reader);
}  // namespace full_rules

inline bool is_json_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline void skip_whitespace(JsonReader& reader) {
    // Whitespace lies at or below the space; most bytes met here lie above it.
    while (reader.pos < reader.input.size() && static_cast<unsigned char>(reader.input[reader.pos]) <= ' ' &&
           is_json_whitespace(reader.input[reader.pos])) {
        ++reader.pos;
    }
}

inline std::optional<char> peek_byte(const JsonReader& reader) {
    if (reader.pos >= reader.input.size()) return std::nullopt;
    return reader.input[reader.pos];
}

inline bool ends_plain_run(unsigned char c) { return c < 0x20 || c >= 0x80 || c == '"' || c == '\\'; }

// The end of the run of plain ASCII inside a string from `at`: the first
// quote, backslash, control byte or byte of a multi-byte character. Sixteen
// bytes at a time where SSE2 serves, else eight at a time: in the mask below
// the lowest lane flagged is exactly the first byte that ends the run (a
// borrow only runs towards higher lanes).
inline std::size_t plain_run_end(std::string_view input, std::size_t at) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i last_control = _mm_set1_epi8(0x1F);
    while (at + 16 <= input.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input.data() + at));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, last_control), last_control);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
        // The sign bits flag the bytes of multi-byte characters.
        const int mask = _mm_movemask_epi8(special) | _mm_movemask_epi8(bytes);
        if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        at += 16;
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    // Flags the lanes of bytes below `n` (n up to 0x80; high bytes aside).
    const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - kOnes * n) & ~x; };
    if constexpr (std::endian::native == std::endian::little) {
        while (at + 8 <= input.size()) {
            std::uint64_t word;
            std::memcpy(&word, input.data() + at, sizeof word);
            const std::uint64_t special =
                (word | below(word, 0x20) | below(word ^ (kOnes * '"'), 1) | below(word ^ (kOnes * '\\'), 1)) & kHigh;
            if (special != 0) return at + static_cast<std::size_t>(std::countr_zero(special)) / 8;
            at += 8;
        }
    }
#endif
    while (at < input.size() && !ends_plain_run(static_cast<unsigned char>(input[at]))) ++at;
    return at;
}

// Where the string that opens at `quote` closes, when all it holds is plain
// ASCII; none otherwise.
inline std::optional<std::size_t> plain_string_close(std::string_view input, std::size_t quote) {
    const std::size_t end = plain_run_end(input, quote + 1);
    if (end < input.size() && input[end] == '"') return end;
    return std::nullopt;
}

inline Status read_string(JsonReader& reader, std::string& out) {
    if (const auto close = plain_string_close(reader.input, reader.pos)) {
        const std::string_view text = reader.input.substr(reader.pos + 1, *close - reader.pos - 1);
        // A longer text is made afresh rather than assigned, so that its
        // capacity is its length.
        if (text.size() <= out.capacity()) {
            out.assign(text);
        } else {
            out = std::string(text);
        }
        reader.pos = *close + 1;
        return std::nullopt;
    }
    return full_rules::read_string(reader, out);
}

inline Result<std::string_view> read_string_view(JsonReader& reader, std::string& scratch) {
    if (const auto close = plain_string_close(reader.input, reader.pos)) {
        const std::string_view text = reader.input.substr(reader.pos + 1, *close - reader.pos - 1);
        reader.pos = *close + 1;
        return text;
    }
    return full_rules::read_string_view(reader, scratch);
}

inline bool read_plain_unsigned(JsonReader& reader, std::uint64_t& out) {
    // Nineteen digits always fit in 64 bits; longer numbers take the full way.
    constexpr std::size_t kSafeDigits = 19;
    const std::string_view input = reader.input;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = reader.pos;
    std::uint64_t value = 0;
    while (at < input.size() && is_digit(input[at]) && at - reader.pos < kSafeDigits) {
        value = value * 10 + static_cast<std::uint64_t>(input[at] - '0');
        ++at;
    }
    const std::size_t digits = at - reader.pos;
    if (digits == 0 || (digits > 1 && input[reader.pos] == '0')) return false;
    if (at < input.size()) {
        const char next = input[at];
        if (is_digit(next) || next == '.' || next == 'e' || next == 'E') return false;
    }
    reader.pos = at;
    out = value;
    return true;
}

inline Result<bool> array_has_next(JsonReader& reader, bool first) {
    skip_whitespace(reader);
    const std::string_view input = reader.input;
    std::size_t at = reader.pos;
    if (at < input.size()) {
        if (input[at] == ']') return false;
        if (first) return true;
        if (input[at] == ',') {
            ++at;
            while (at < input.size() && is_json_whitespace(input[at])) ++at;
            if (at < input.size() && input[at] != ']') {
                reader.pos = at;
                return true;
            }
        }
    }
    return full_rules::array_has_next(reader, first);
}

inline Result<std::optional<std::string_view>> object_next_key(JsonReader& reader, bool first, std::string& scratch) {
    skip_whitespace(reader);
    const std::string_view input = reader.input;
    std::size_t at = reader.pos;
    if (at < input.size()) {
        if (input[at] == '}') return std::optional<std::string_view>{};
        if (!first && input[at] == ',') {
            ++at;
            while (at < input.size() && is_json_whitespace(input[at])) ++at;
        }
        // After the first entry only a comma may lead to the next key.
        const bool led_in = first || at != reader.pos;
        if (led_in && at < input.size() && input[at] == '"') {
            if (const auto close = plain_string_close(input, at)) {
                reader.pos = *close + 1;
                return std::optional<std::string_view>{input.substr(at + 1, *close - at - 1)};
            }
        }
    }
    return full_rules::object_next_key(reader, first, scratch);
}

// Whether the `count` bytes at `a` and at `b` are the same; eight at a time,
// without a call, for the short texts of keys.
inline bool same_bytes(const char* a, const char* b, std::size_t count) {
    for (; count >= 8; a += 8, b += 8, count -= 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        if (x != y) return false;
    }
    for (; count > 0; ++a, ++b, --count) {
        if (*a != *b) return false;
    }
    return true;
}

inline bool next_key_is(JsonReader& reader, bool first, std::string_view name) {
    const std::string_view input = reader.input;
    std::size_t at = reader.pos;
    const auto skip = [&] {
        while (at < input.size() && static_cast<unsigned char>(input[at]) <= ' ' && is_json_whitespace(input[at])) {
            ++at;
        }
    };
    skip();
    if (!first) {
        if (at >= input.size() || input[at] != ',') return false;
        ++at;
        skip();
    }
    if (input.size() - at < name.size() + 2 || input[at] != '"' ||
        !same_bytes(input.data() + at + 1, name.data(), name.size()) || input[at + 1 + name.size()] != '"') {
        return false;
    }
    reader.pos = at + name.size() + 2;
    return true;
}

inline Status object_colon(JsonReader& reader) {
    skip_whitespace(reader);
    if (reader.pos < reader.input.size() && reader.input[reader.pos] == ':') {
        ++reader.pos;
        return std::nullopt;
    }
    return full_rules::object_colon(reader);
}

}  // namespace vyr

/*
 * Writes JSON values as compact text, with no spaces between tokens. One recursive visitor appends
 * each value to a growing string; strings and object keys both go through append_string_literal,
 * which copies plain runs whole and escapes the bytes between them. The append functions add to
 * what the output already holds, while canonical_json and canonical_string_literal start from an
 * empty string.
 */
#include "brevane/canonical_json.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "brevane/hex.hpp"
#include "brevane/plain_text.hpp"

namespace vyr {

namespace {

// The index of the first byte at or after `from` that needs an escape, or the
// text's size. Most texts need none, so they are scanned a word at a time.
std::size_t next_escape(std::string_view text, std::size_t from) {
    // Reads whole words, and so does not go past the end. In a 20-byte text without escapes, words
    // are read at 0 and 8 and the last four bytes are tested singly.
    while (from + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + from, sizeof word);
        // A hit says that some byte in the word needs an escape; the byte loop below then finds
        // which.
        if (escape_bits(word) != 0) break;
        from += sizeof word;
    }
    while (from < text.size() && !byte_needs_escape(static_cast<unsigned char>(text[from]))) ++from;
    return from;
}

}  // namespace

void append_string_literal(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t plain_from = 0;
    for (std::size_t i = next_escape(text, 0); i < text.size(); i = next_escape(text, i + 1)) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes that need no escape are copied in runs.
        out.append(text, plain_from, i - plain_from);
        // For a"b the first turn copies a, sets this to 2 and writes \"; the append after the loop
        // then copies b.
        plain_from = i + 1;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default: out += "\\u00"; out += hex_lower(std::span(&byte, 1));
        }
    }
    out.append(text, plain_from);
    out.push_back('"');
}

void append_escaped_literal(TextBuffer& out, std::string_view text) { out.append(canonical_string_literal(text)); }

void append_unsigned(std::string& out, std::uint64_t value) {
    // The largest value, 18446744073709551615, has 20 digits, so the conversion cannot run out of
    // room and its error code need not be read.
    char digits[20];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, written.ptr);
}

namespace {

void append_canonical(std::string& out, const JsonValue& value) {
    std::visit(
        [&out](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            // Types are matched exactly, with no conversion, so a bool is not taken for a number.
            // A new alternative without a branch of its own would land in the object branch at the
            // end.
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += item ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                append_unsigned(out, item);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out += std::to_string(item);
            } else if constexpr (std::is_same_v<T, double>) {
                out += canonical_float_text(item);
            } else if constexpr (std::is_same_v<T, std::string>) {
                append_string_literal(out, item);
            } else if constexpr (std::is_same_v<T, JsonArray>) {
                out.push_back('[');
                for (std::size_t i = 0; i < item.size(); ++i) {
                    if (i != 0) {
                        out.push_back(',');
                    }
                    append_canonical(out, item[i]);
                }
                out.push_back(']');
            } else {
                // JsonObject already iterates its keys in ascending byte order.
                out.push_back('{');
                bool first = true;
                for (const auto& [key, member] : item) {
                    if (!first) {
                        out.push_back(',');
                    }
                    first = false;
                    append_string_literal(out, key);
                    out.push_back(':');
                    append_canonical(out, member);
                }
                out.push_back('}');
            }
        },
        value.data);
}

}  // namespace

std::string canonical_json(const JsonValue& value) {
    std::string out;
    append_canonical(out, value);
    return out;
}

void append_canonical_json(std::string& out, const JsonValue& value) { append_canonical(out, value); }

std::string canonical_string_literal(std::string_view text) {
    std::string out;
    append_string_literal(out, text);
    return out;
}

}  // namespace vyr

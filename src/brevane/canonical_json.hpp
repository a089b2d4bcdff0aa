#pragma once
// The canonical JSON text: the only text the system ever hashes.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "auth_events/float_text.hpp"
#include "auth_events/json_value.hpp"
#include "brevane/plain_text.hpp"
#include "brevane/text_buffer.hpp"

namespace vyr {

// Compact text, object keys in ascending byte order at every depth.
std::string canonical_json(const JsonValue& value);
// The same text, appended to `out`.
void append_canonical_json(std::string& out, const JsonValue& value);

// A JSON string literal with the canonical escapes, quotes included.
std::string canonical_string_literal(std::string_view text);
// The same literal, appended to `out`.
void append_string_literal(std::string& out, std::string_view text);
// The decimal digits of an unsigned integer, appended to `out`.
void append_unsigned(std::string& out, std::uint64_t value);

// The literal of a text that needs escapes, appended to a TextBuffer.
void append_escaped_literal(TextBuffer& out, std::string_view text);

// Writes the literal of `text` at `at`, the last `text.size() + 2` bytes of
// `out`, which were made room for it: the size of a plain text's literal. A
// text that needs escapes is written again, longer.
inline void fill_string_literal(TextBuffer& out, char* at, std::string_view text) {
    at[0] = '"';
    if (copy_if_plain(at + 1, text)) {
        at[text.size() + 1] = '"';
        return;
    }
    out.drop_back(text.size() + 2);
    append_escaped_literal(out, text);
}

// The literal of any text, appended to a TextBuffer.
inline void append_string_literal(TextBuffer& out, std::string_view text) {
    fill_string_literal(out, out.extend(text.size() + 2), text);
}

// The most digits that an unsigned integer has.
inline constexpr std::size_t kMostDigits = 20;

// Writes the decimal digits of `value` at `at`, the last kMostDigits bytes of
// `out`, which were made room for it, and gives back what they leave.
inline void fill_unsigned(TextBuffer& out, char* at, std::uint64_t value) {
    const std::to_chars_result written = std::to_chars(at, at + kMostDigits, value);
    out.drop_back(kMostDigits - static_cast<std::size_t>(written.ptr - at));
}

// The decimal digits, appended to a TextBuffer.
inline void append_unsigned(TextBuffer& out, std::uint64_t value) {
    fill_unsigned(out, out.extend(kMostDigits), value);
}

}  // namespace vyr

#pragma once
// The canonical JSON text: the only text the system ever hashes.

#include <cstdint>
#include <string>
#include <string_view>

#include "auth_events/float_text.hpp"
#include "auth_events/json_value.hpp"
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
// The same two texts, appended to a TextBuffer.
void append_string_literal(TextBuffer& out, std::string_view text);
void append_unsigned(TextBuffer& out, std::uint64_t value);

}  // namespace vyr

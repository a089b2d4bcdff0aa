#pragma once
// The one JSON reader that every record reader of the system shares: its
// reading state, the positions of its errors, the value descriptions and the
// message templates.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "auth_events/read_result.hpp"

namespace vyr {

// The reading state shared with the caller.
struct JsonReader {
    std::string_view input;
    std::size_t pos = 0;     // bytes consumed so far
    int depth_budget = 128;  // array/object levels that may still be opened
};

// What the reader keeps of one value: a scalar whole, an array or object only
// by its kind (its opening bracket), for the value rules and the descriptions
// in errors.
struct SequenceStart {};
struct MapStart {};
struct JsonToken {
    // uint64_t: integer without minus sign that fits in 64 bits;
    // int64_t: integer with minus sign that fits in i64 (never -0);
    // double: every other number.
    std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, SequenceStart, MapStart> data;
};

// ---- positions and errors ---------------------------------------------------
//
// An error found in the text carries its position at once. An error about a
// value read whole (a field of the wrong type, a record's missing field) has
// none: the reader then stands just after that value, and the reader of the
// enclosing array places it.

TextPosition position_at(std::string_view input, std::size_t point);
// The error with its position set to `point` of the reader's input.
ReadError error_at(const JsonReader& reader, std::size_t point, std::string message);
// Sets the position to the reader's current point when the error has none yet.
ReadError place(const JsonReader& reader, ReadError error);

// The description that fills the first {} of "invalid type"/"invalid value".
std::string describe_value(const JsonToken& value);
ReadError invalid_type(const JsonToken& value, std::string_view expected);
ReadError invalid_value(const JsonToken& value, std::string_view expected);
ReadError invalid_length(std::size_t length, std::string_view expected);
ReadError missing_field(std::string_view field);
ReadError duplicate_field(std::string_view field);
// Package text made safe for one line of a terminal: control characters
// (U+0000-U+001F, U+007F-U+009F) escaped as a string's description shows them
// (\t, \n, \r, \0, otherwise \u{..}); every other character as it is.
std::string without_control_characters(std::string_view text);
// "1 element in sequence" or "<n> elements in sequence".
std::string elements_in_sequence(std::size_t count);

}  // namespace vyr

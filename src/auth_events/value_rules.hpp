#pragma once
// The value rules: how a JSON value becomes a field of each type, on a token
// and straight from the text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/json_reader.hpp"
#include "auth_events/version_ref.hpp"

namespace vyr {

// The expectation of every rule that takes an array (lists of texts and of
// records, a list file).
inline constexpr std::string_view kExpectedSequence = "a sequence";

// On a token (errors have no position; a string is moved out of the token).
Result<std::string> to_text(JsonToken value);  // "a string"
Result<std::optional<std::string>> to_optional_text(JsonToken value);
Result<std::uint64_t> to_u64(JsonToken value);  // "u64"
Result<std::uint32_t> to_u32(JsonToken value);  // "u32"
Result<double> to_f64(JsonToken value);         // "f64"
Result<bool> to_bool(JsonToken value);          // "a boolean"
// null gives none; an integer in the signed 64-bit range gives its value ("i64").
Result<std::optional<std::int64_t>> to_optional_i64(JsonToken value);

// Straight from the text, for a field of a record read whole: each reads one
// value whole into `out`. A value of another type fails with the rule's error
// without a position (an array or object is checked to its end first); a
// syntax error has its position. On an error `out` holds no meaning.
Status read_text(JsonReader& reader, std::string& out);
Status read_optional_text(JsonReader& reader, std::optional<std::string>& out);
Status read_u64(JsonReader& reader, std::uint64_t& out);
Status read_u32(JsonReader& reader, std::uint32_t& out);
Status read_f64(JsonReader& reader, double& out);
Status read_bool(JsonReader& reader, bool& out);
Status read_text_list(JsonReader& reader, std::vector<std::string>& out);  // "a sequence"
Status read_version_ref(JsonReader& reader, VersionRef& out);              // "a tuple of size 2"

// Straight from the text, for a field of a package record: each reads one
// scalar into `out` and places every error where it is found: a value of
// another type, or out of range, just after it; an array or object just
// before its bracket, unread.
Status read_placed_text(JsonReader& reader, std::string& out);                          // "a string"
Status read_placed_u64(JsonReader& reader, std::uint64_t& out);                         // "u64"
Status read_placed_optional_i64(JsonReader& reader, std::optional<std::int64_t>& out);  // "i64"

}  // namespace vyr

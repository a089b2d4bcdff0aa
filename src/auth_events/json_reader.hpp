#pragma once
// The one JSON reader that every record reader of the system shares: its
// reading state, syntax errors with their positions, the value descriptions
// and message templates, and the value rules of each field type.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "auth_events/version_ref.hpp"

namespace vyr {

// Line is 1-based; column counts bytes from the start of the line (0 at its start).
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 0;
};

struct ReadError {
    std::string message;
    std::optional<TextPosition> position;
};

// "<message> at line <L> column <C>", or the message alone while it has no position.
std::string error_text(const ReadError& error);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(ReadError error) : data_(std::move(error)) {}
    bool ok() const { return data_.index() == 0; }
    T& value() { return std::get<0>(data_); }
    const T& value() const { return std::get<0>(data_); }
    ReadError& error() { return std::get<1>(data_); }
    const ReadError& error() const { return std::get<1>(data_); }

private:
    std::variant<T, ReadError> data_;
};

// An empty optional is success. Never dropped unread: a caller that means to
// ignore an error says so.
struct [[nodiscard]] Status : std::optional<ReadError> {
    using std::optional<ReadError>::optional;
};

// The reading state shared with the caller.
struct JsonReader {
    std::string_view input;
    std::size_t pos = 0;        // bytes consumed so far
    int depth_budget = 128;     // array/object levels that may still be opened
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
    std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string,
                 SequenceStart, MapStart>
        data;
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

// ---- reading straight from the text ---------------------------------------

// (These and the other functions marked inline are defined in
// json_scanning.hpp.)
inline bool is_json_whitespace(char c);
inline void skip_whitespace(JsonReader& reader);
// The next byte without consuming it, or none at the end of the input.
inline std::optional<char> peek_byte(const JsonReader& reader);

// Skips whitespace and reads one value whole, nested values within the budget,
// keeping only its token: an array or object is checked to its closing bracket
// and kept by its kind alone.
Result<JsonToken> read_value(JsonReader& reader);
// Skips whitespace and checks one value whole, as read_value does, keeping
// nothing of it.
Status skip_value(JsonReader& reader);
// With the reader at a quotation mark: reads one string and puts its unescaped
// text in `out`.
inline Status read_string(JsonReader& reader, std::string& out);
// With the reader at a quotation mark: reads one string and returns its
// unescaped text, a view of the input when it holds no escape, else of
// `scratch`, where it is unescaped.
inline Result<std::string_view> read_string_view(JsonReader& reader, std::string& scratch);

// With the reader at the first byte of a value: reads an unsigned integer
// written plainly (no sign, fraction or exponent) that fits in 64 bits into
// `out` and returns true; returns false, the reader unmoved, for anything else.
inline bool read_plain_unsigned(JsonReader& reader, std::uint64_t& out);

// Skips whitespace; when the next byte opens an array or object, fails with
// invalid type (the value described as "sequence" or "map") placed just before
// the bracket, without entering it. Otherwise reads the scalar whole; a value
// rule error about it is then placed with `place` just after it.
Result<JsonToken> read_scalar(JsonReader& reader, std::string_view expected);

// Walking an array or object straight from the text, with the JSON syntax
// rules and their messages. `open_container` expects the reader at "[" or "{"
// (whitespace skipped), consumes it and takes one nesting level.
Status open_container(JsonReader& reader);
// Returns true when another element follows (the reader then stands before
// it), false at "]" (not consumed). `first` tells whether no element was read yet.
inline Result<bool> array_has_next(JsonReader& reader, bool first);
// Returns the next unescaped key (as read_string_view gives it), the reader
// just after its closing quote, or none at "}" (not consumed).
inline Result<std::optional<std::string_view>> object_next_key(JsonReader& reader, bool first,
                                                               std::string& scratch);
// With the reader where object_next_key would read the next key (`first` as
// there): when that key is `name` written plainly, consumes it and returns
// true; otherwise returns false, the reader unmoved. `name` must be plain
// ASCII without quote, backslash or control byte, as field names are.
inline bool next_key_is(JsonReader& reader, bool first, std::string_view name);
// Whether the `count` bytes at `a` and at `b` are the same.
inline bool same_bytes(const char* a, const char* b, std::size_t count);
// Skips whitespace and consumes the colon after a key.
inline Status object_colon(JsonReader& reader);
// Skip whitespace, consume "]" or "}" and give the nesting level back.
// A comma or another byte there fails ("trailing comma", "trailing characters", ...).
Status close_array(JsonReader& reader);
Status close_object(JsonReader& reader);
// Skips whitespace; anything else before the end fails with "trailing characters".
Status read_end(JsonReader& reader);

// Places an error that has no position the way an array's reader does: it tries
// to finish the array (skips whitespace and consumes "]", or "," and the
// whitespace after it; an error of this attempt is dropped) and places the
// error just after the last byte consumed.
ReadError place_in_array(JsonReader& reader, ReadError error);
// Places a record's own error (missing field, too few elements...): skips
// whitespace and consumes `closer` when it is next, then places the error.
ReadError place_at_close(JsonReader& reader, ReadError error, char closer);

// ---- value rules ------------------------------------------------------------

// The expectation of every rule that takes an array (lists of texts and of records).
inline constexpr std::string_view kExpectedSequence = "a sequence";
// Expectations that the readers straight from the text name as well.
inline constexpr std::string_view kExpectedString = "a string";
inline constexpr std::string_view kExpectedU64 = "u64";
inline constexpr std::string_view kExpectedI64 = "i64";

// On a token (errors have no position; a string is moved out of the token).
Result<std::string> to_text(JsonToken value);                    // "a string"
Result<std::optional<std::string>> to_optional_text(JsonToken value);
Result<std::uint64_t> to_u64(JsonToken value);                   // "u64"
Result<std::uint32_t> to_u32(JsonToken value);                   // "u32"
Result<double> to_f64(JsonToken value);                          // "f64"
Result<bool> to_bool(JsonToken value);                           // "a boolean"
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

}  // namespace vyr

#include "auth_events/json_scanning.hpp"

#pragma once
// Reading JSON straight from the text, with the JSON syntax rules and their
// messages: whole values read or skipped, strings, and the walk through an
// array or object.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "auth_events/json_reader.hpp"

namespace vyr {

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
inline Result<std::optional<std::string_view>> object_next_key(JsonReader& reader, bool first, std::string& scratch);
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

// The two walks below are always inlined into their caller, so that its loop
// compiles as if written out, with the state its callbacks share in registers:
// every key and element of a file passes through them. For the same reason the
// entry of a key walk is called from one place.

inline constexpr std::size_t kEveryElement = std::numeric_limits<std::size_t>::max();

// Walks an array's elements, with the reader inside it (just after its "["
// when `first`, else just after an element), up to its "]" (not consumed), or
// to just after the `most`-th element: calls `element()` with the reader
// before each. Returns the first error, of the walk or of an element.
template <class Element>
[[gnu::always_inline]] inline Status for_each_element(JsonReader& reader, bool first, const Element& element,
                                                      std::size_t most = kEveryElement) {
    for (std::size_t count = 0; count < most; ++count, first = false) {
        Result<bool> next = array_has_next(reader, first);
        if (!next.ok()) return std::move(next.error());
        if (!next.value()) break;
        if (Status error = element()) return error;
    }
    return std::nullopt;
}

// Walks an object's entries, with the reader inside it (just after its "{"
// when `first`, else just after an entry), up to its "}" (not consumed).
// `guess()` names the key likely to come next, or is empty: that name is
// compared straight in the text before the key is read, and
// `entry(key, guessed)` is told whether it matched. The entry is called with
// the reader just after the key; it reads the colon and the value. Returns the
// first error, of the walk or of an entry.
template <class Guess, class Entry>
[[gnu::always_inline]] inline Status for_each_key(JsonReader& reader, bool first, const Guess& guess,
                                                  const Entry& entry) {
    std::string scratch;
    for (;; first = false) {
        std::string_view key = guess();
        const bool guessed = !key.empty() && next_key_is(reader, first, key);
        if (!guessed) {
            Result<std::optional<std::string_view>> next = object_next_key(reader, first, scratch);
            if (!next.ok()) return std::move(next.error());
            if (!next.value()) return std::nullopt;
            key = *next.value();
        }
        if (Status error = entry(key, guessed)) return error;
    }
}

// The same without a guess: `entry(key)`.
template <class Entry>
[[gnu::always_inline]] inline Status for_each_key(JsonReader& reader, bool first, const Entry& entry) {
    return for_each_key(
        reader, first, [] { return std::string_view(); }, [&](std::string_view key, bool) { return entry(key); });
}

// With the reader just after a key: checks the colon and the value, keeping nothing.
Status skip_entry(JsonReader& reader, std::string_view key);

// Places an error that has no position the way an array's reader does: it tries
// to finish the array (skips whitespace and consumes "]", or "," and the
// whitespace after it; an error of this attempt is dropped) and places the
// error just after the last byte consumed.
ReadError place_in_array(JsonReader& reader, ReadError error);
// Places a record's own error (missing field, too few elements...): skips
// whitespace and consumes `closer` when it is next, then places the error.
ReadError place_at_close(JsonReader& reader, ReadError error, char closer);

}  // namespace vyr

#include "auth_events/json_scanning.hpp"

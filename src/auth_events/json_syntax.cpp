// Reading JSON straight from the text: whitespace, literals, numbers, strings
// and containers, with the syntax errors and the points they are placed at.
#include "auth_events/json_syntax.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "auth_events/float_conversion.hpp"
#include "auth_events/utf8.hpp"

namespace vyr {
namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kExpectedColon = "expected `:`";
constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
constexpr std::string_view kExpectedIdent = "expected ident";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kNumberOutOfRange = "number out of range";
constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
constexpr std::string_view kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kKeyMustBeString = "key must be a string";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kUnexpectedEndOfHex = "unexpected end of hex escape";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kRecursionLimit = "recursion limit exceeded";

bool at_end(const JsonReader& reader) { return reader.pos >= reader.input.size(); }
char current(const JsonReader& reader) { return reader.input[reader.pos]; }

// An error about the byte the reader looks at: placed just after it, or at
// the end of the input.
ReadError peek_error(const JsonReader& reader, std::string_view message) {
    const std::size_t point = at_end(reader) ? reader.input.size() : reader.pos + 1;
    return error_at(reader, point, std::string(message));
}

// An error placed where the reader stands (after what it consumed).
ReadError error_here(const JsonReader& reader, std::string_view message) {
    return error_at(reader, reader.pos, std::string(message));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The rest of a literal after its first byte.
Status read_literal_rest(JsonReader& reader, std::string_view rest) {
    for (const char expected : rest) {
        if (at_end(reader)) return error_here(reader, kEofValue);
        const char got = current(reader);
        ++reader.pos;
        if (got != expected) return error_here(reader, kExpectedIdent);
    }
    return std::nullopt;
}

Status skip_digits_after_required_one(JsonReader& reader) {
    if (at_end(reader)) return error_here(reader, kEofValue);
    const char first = current(reader);
    ++reader.pos;
    if (!is_digit(first)) return error_here(reader, kInvalidNumber);
    while (!at_end(reader) && is_digit(current(reader))) ++reader.pos;
    return std::nullopt;
}

// Unsigned value of an integer text without sign, when it fits in 64 bits.
std::optional<std::uint64_t> integer_value(std::string_view digits) {
    std::uint64_t value = 0;
    const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (status != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

constexpr std::uint64_t kLargestNegativeMagnitude = std::uint64_t{1} << 63;

// With the reader at "-" or a digit: checks the grammar, then gives the number
// its token.
Result<JsonToken> read_number(JsonReader& reader) {
    const std::size_t start = reader.pos;
    const bool negative = current(reader) == '-';
    if (negative) ++reader.pos;
    if (at_end(reader)) return error_here(reader, kEofValue);
    const std::size_t digits_start = reader.pos;
    const char lead = current(reader);
    ++reader.pos;
    if (lead == '0') {
        if (!at_end(reader) && is_digit(current(reader))) return peek_error(reader, kInvalidNumber);
    } else if (is_digit(lead)) {
        while (!at_end(reader) && is_digit(current(reader))) ++reader.pos;
    } else {
        return error_here(reader, kInvalidNumber);
    }
    const std::size_t digits_end = reader.pos;
    bool integral = true;
    if (!at_end(reader) && current(reader) == '.') {
        integral = false;
        ++reader.pos;
        if (at_end(reader) || !is_digit(current(reader))) {
            return peek_error(reader, at_end(reader) ? kEofValue : kInvalidNumber);
        }
        while (!at_end(reader) && is_digit(current(reader))) ++reader.pos;
    }
    if (!at_end(reader) && (current(reader) == 'e' || current(reader) == 'E')) {
        integral = false;
        ++reader.pos;
        if (!at_end(reader) && (current(reader) == '+' || current(reader) == '-')) ++reader.pos;
        if (Status error = skip_digits_after_required_one(reader)) return std::move(*error);
    }
    const std::string_view text = reader.input.substr(start, reader.pos - start);
    if (integral) {
        const auto magnitude = integer_value(reader.input.substr(digits_start, digits_end - digits_start));
        if (magnitude && !negative) return JsonToken{*magnitude};
        // -0 and magnitudes beyond the signed range are floats.
        if (magnitude && *magnitude != 0 && *magnitude <= kLargestNegativeMagnitude) {
            return JsonToken{static_cast<std::int64_t>(0 - *magnitude)};
        }
    }
    const DecimalConversion converted = decimal_to_double(text);
    if (converted.out_of_range_at) {
        return error_at(reader, start + *converted.out_of_range_at, std::string(kNumberOutOfRange));
    }
    return JsonToken{converted.value};
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits of a \u escape, one at a time: the first byte that is no
// hex digit is the fault, placed just after it; only an input that ends among
// the digits is an unfinished string.
Result<std::uint32_t> read_hex_escape(JsonReader& reader) {
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        if (at_end(reader)) return error_here(reader, kEofString);
        const int digit = hex_digit(current(reader));
        ++reader.pos;
        if (digit < 0) return error_here(reader, kInvalidEscape);
        code = (code << 4) | static_cast<std::uint32_t>(digit);
    }
    return code;
}

void append_utf8(std::string* out, std::uint32_t code) {
    if (out == nullptr) return;
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | (code >> 6));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out += static_cast<char>(0xE0 | (code >> 12));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (code >> 18));
        *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool is_leading_surrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool is_trailing_surrogate(std::uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// After a leading surrogate: the byte `expected` of the "\u" that must follow.
Status expect_pair_byte(JsonReader& reader, char expected) {
    if (at_end(reader)) return error_here(reader, kEofString);
    const char got = current(reader);
    ++reader.pos;
    if (got != expected) return error_here(reader, kUnexpectedEndOfHex);
    return std::nullopt;
}

Status read_unicode_escape(JsonReader& reader, std::string* out) {
    auto first = read_hex_escape(reader);
    if (!first.ok()) return std::move(first.error());
    const std::uint32_t high = first.value();
    // A trailing surrogate on its own has the same message as a lone leading one.
    if (is_trailing_surrogate(high)) return error_here(reader, kLoneSurrogate);
    if (!is_leading_surrogate(high)) {
        append_utf8(out, high);
        return std::nullopt;
    }
    if (Status error = expect_pair_byte(reader, '\\')) return error;
    if (Status error = expect_pair_byte(reader, 'u')) return error;
    auto second = read_hex_escape(reader);
    if (!second.ok()) return std::move(second.error());
    const std::uint32_t low = second.value();
    if (!is_trailing_surrogate(low)) return error_here(reader, kLoneSurrogate);
    append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
    return std::nullopt;
}

// The character that a one-letter escape stands for, or none.
std::optional<char> simple_escape(char letter) {
    switch (letter) {
        case '"': return '"';
        case '\\': return '\\';
        case '/': return '/';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return std::nullopt;
    }
}

// With the reader just after a backslash; appends the character to `out` when given.
Status read_escape(JsonReader& reader, std::string* out) {
    if (at_end(reader)) return error_here(reader, kEofString);
    const char letter = current(reader);
    ++reader.pos;
    if (letter == 'u') return read_unicode_escape(reader, out);
    const std::optional<char> character = simple_escape(letter);
    if (!character) return error_here(reader, kInvalidEscape);
    if (out != nullptr) *out += *character;
    return std::nullopt;
}

// Reads one string, from its opening quote to just after its closing quote,
// and appends its unescaped text to `out` when one is given (run by run, so a
// string without escapes is appended at once); returns whether it held an
// escape. Raw bytes that are not UTF-8 are reported at the closing quote, so a
// later fault inside the same string is reported first.
Result<bool> scan_string(JsonReader& reader, std::string* out) {
    const std::string_view input = reader.input;
    std::size_t at = reader.pos + 1;
    std::size_t run_start = at;
    bool escaped = false;
    bool well_formed = true;
    while (true) {
        at = plain_run_end(input, at);
        if (at >= input.size()) {
            reader.pos = input.size();
            return error_here(reader, kEofString);
        }
        const auto c = static_cast<unsigned char>(input[at]);
        if (c == '"' || c == '\\') {
            if (out != nullptr) out->append(input.substr(run_start, at - run_start));
            reader.pos = at + 1;
        }
        if (c == '"') {
            if (!well_formed) return error_here(reader, kInvalidCodePoint);
            return escaped;
        }
        if (c == '\\') {
            if (Status error = read_escape(reader, out)) return std::move(*error);
            escaped = true;
            at = run_start = reader.pos;
            continue;
        }
        if (c < 0x20) {
            reader.pos = at + 1;
            return error_here(reader, kControlCharacter);
        }
        const std::size_t length = utf8_sequence_length(input, at);
        if (length == 0) well_formed = false;
        at += length == 0 ? 1 : length;
    }
}

Status skip_string(JsonReader& reader) {
    auto scanned = scan_string(reader, nullptr);
    if (!scanned.ok()) return std::move(scanned.error());
    return std::nullopt;
}

// Skips whitespace; false at `closer` (not consumed), true when another
// element or entry follows, the reader then standing before it. After the
// first one a comma must lead to it.
Result<bool> container_has_next(JsonReader& reader, bool first, char closer, std::string_view eof,
                                std::string_view expected_comma) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, eof);
    if (current(reader) == closer) return false;
    if (!first) {
        if (current(reader) != ',') return peek_error(reader, expected_comma);
        ++reader.pos;
        skip_whitespace(reader);
        if (at_end(reader)) return peek_error(reader, kEofValue);
        if (current(reader) == closer) return peek_error(reader, kTrailingComma);
    }
    return true;
}

// True when a key follows (the reader then stands at its quotation mark),
// false at "}" (not consumed).
Result<bool> object_has_key(JsonReader& reader, bool first) {
    auto next = container_has_next(reader, first, '}', kEofObject, kExpectedObjectCommaOrEnd);
    if (!next.ok() || !next.value()) return next;
    if (current(reader) != '"') return peek_error(reader, kKeyMustBeString);
    return true;
}

// Skips whitespace and reads a scalar whole; an array or object is not
// entered and gives its kind.
Result<JsonToken> read_token(JsonReader& reader) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofValue);
    switch (current(reader)) {
        case 'n':
            ++reader.pos;
            if (Status error = read_literal_rest(reader, "ull")) return std::move(*error);
            return JsonToken{nullptr};
        case 't':
            ++reader.pos;
            if (Status error = read_literal_rest(reader, "rue")) return std::move(*error);
            return JsonToken{true};
        case 'f':
            ++reader.pos;
            if (Status error = read_literal_rest(reader, "alse")) return std::move(*error);
            return JsonToken{false};
        case '"': {
            JsonToken token{std::string()};
            if (Status error = read_string(reader, std::get<std::string>(token.data))) {
                return std::move(*error);
            }
            return token;
        }
        case '[': return JsonToken{SequenceStart{}};
        case '{': return JsonToken{MapStart{}};
        default:
            if (current(reader) == '-' || is_digit(current(reader))) return read_number(reader);
            return peek_error(reader, kExpectedValue);
    }
}

bool is_container(const JsonToken& token) {
    return std::holds_alternative<SequenceStart>(token.data) || std::holds_alternative<MapStart>(token.data);
}

// With the reader at "[" or "{": checks the container to its closing
// bracket, keeping nothing.
Status skip_container(JsonReader& reader) {
    const bool object = current(reader) == '{';
    if (Status error = open_container(reader)) return error;
    if (object) {
        const auto entry = [&](std::string_view key) { return skip_entry(reader, key); };
        if (Status error = for_each_key(reader, true, entry)) return error;
        return close_object(reader);
    }
    const auto element = [&] { return skip_value(reader); };
    if (Status error = for_each_element(reader, true, element)) return error;
    return close_array(reader);
}

}  // namespace

Result<JsonToken> read_value(JsonReader& reader) {
    auto token = read_token(reader);
    if (!token.ok() || !is_container(token.value())) return token;
    if (Status error = skip_value(reader)) return std::move(*error);
    return token;
}

Status skip_value(JsonReader& reader) {
    skip_whitespace(reader);
    if (!at_end(reader)) {
        switch (current(reader)) {
            case '[':
            case '{': return skip_container(reader);
            case '"': return skip_string(reader);
        }
    }
    // Any other scalar: reading it keeps nothing on the heap.
    auto token = read_token(reader);
    if (!token.ok()) return std::move(token.error());
    return std::nullopt;
}

Status skip_entry(JsonReader& reader, std::string_view) {
    if (Status error = object_colon(reader)) return error;
    return skip_value(reader);
}

Result<JsonToken> read_scalar(JsonReader& reader, std::string_view expected) {
    auto token = read_token(reader);
    if (token.ok() && is_container(token.value())) {
        return place(reader, invalid_type(token.value(), expected));
    }
    return token;
}

Status open_container(JsonReader& reader) {
    if (reader.depth_budget <= 1) return peek_error(reader, kRecursionLimit);
    --reader.depth_budget;
    ++reader.pos;
    return std::nullopt;
}

Status close_array(JsonReader& reader) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofList);
    if (current(reader) == ',') {
        ++reader.pos;
        skip_whitespace(reader);
        const bool closes = !at_end(reader) && current(reader) == ']';
        return peek_error(reader, closes ? kTrailingComma : kTrailingCharacters);
    }
    if (current(reader) != ']') return peek_error(reader, kTrailingCharacters);
    ++reader.pos;
    ++reader.depth_budget;
    return std::nullopt;
}

Status close_object(JsonReader& reader) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofObject);
    if (current(reader) == ',') return peek_error(reader, kTrailingComma);
    if (current(reader) != '}') return peek_error(reader, kTrailingCharacters);
    ++reader.pos;
    ++reader.depth_budget;
    return std::nullopt;
}

Status read_end(JsonReader& reader) {
    skip_whitespace(reader);
    if (!at_end(reader)) return peek_error(reader, kTrailingCharacters);
    return std::nullopt;
}

ReadError place_in_array(JsonReader& reader, ReadError error) {
    if (error.position) return error;
    skip_whitespace(reader);
    if (!at_end(reader) && current(reader) == ']') {
        ++reader.pos;
    } else if (!at_end(reader) && current(reader) == ',') {
        ++reader.pos;
        skip_whitespace(reader);
    }
    return place(reader, std::move(error));
}

ReadError place_at_close(JsonReader& reader, ReadError error, char closer) {
    if (error.position) return error;
    skip_whitespace(reader);
    if (!at_end(reader) && current(reader) == closer) ++reader.pos;
    return place(reader, std::move(error));
}

// The full rules behind the fast paths of json_scanning.hpp.
namespace full_rules {

Status read_string(JsonReader& reader, std::string& out) {
    const std::size_t start = reader.pos;
    auto scanned = scan_string(reader, nullptr);
    if (!scanned.ok()) return std::move(scanned.error());
    if (!scanned.value()) {
        // Made afresh rather than assigned, so that its capacity is its length.
        out = std::string(reader.input.substr(start + 1, reader.pos - start - 2));
        return std::nullopt;
    }
    // Escaped: read it again, now unescaping; it is known to be well formed.
    JsonReader again = reader;
    again.pos = start;
    out.clear();
    auto unescaped = scan_string(again, &out);
    if (!unescaped.ok()) return std::move(unescaped.error());
    return std::nullopt;
}

Result<std::string_view> read_string_view(JsonReader& reader, std::string& scratch) {
    const std::size_t start = reader.pos;
    auto scanned = scan_string(reader, nullptr);
    if (!scanned.ok()) return std::move(scanned.error());
    if (!scanned.value()) return reader.input.substr(start + 1, reader.pos - start - 2);
    JsonReader again = reader;
    again.pos = start;
    if (Status error = full_rules::read_string(again, scratch)) return std::move(*error);
    return std::string_view(scratch);
}

Result<bool> array_has_next(JsonReader& reader, bool first) {
    return container_has_next(reader, first, ']', kEofList, kExpectedListCommaOrEnd);
}

Result<std::optional<std::string_view>> object_next_key(JsonReader& reader, bool first, std::string& scratch) {
    auto next = object_has_key(reader, first);
    if (!next.ok()) return std::move(next.error());
    if (!next.value()) return std::optional<std::string_view>{};
    auto key = full_rules::read_string_view(reader, scratch);
    if (!key.ok()) return std::move(key.error());
    return std::optional<std::string_view>{key.value()};
}

Status object_colon(JsonReader& reader) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofObject);
    if (current(reader) != ':') return peek_error(reader, kExpectedColon);
    ++reader.pos;
    return std::nullopt;
}

}  // namespace full_rules

}  // namespace vyr

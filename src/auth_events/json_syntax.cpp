// Reading JSON straight from the text: whitespace, literals, numbers, strings
// and containers, with the syntax errors and the points they are placed at.
#include <charconv>
#include <cstdint>
#include <system_error>
#include <string>
#include <utility>

#include "auth_events/float_conversion.hpp"
#include "auth_events/json_reader.hpp"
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
constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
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
// its buffered form.
Result<BufferedValue> read_number(JsonReader& reader) {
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
        const auto magnitude =
            integer_value(reader.input.substr(digits_start, digits_end - digits_start));
        if (magnitude && !negative) return BufferedValue{*magnitude};
        // -0 and magnitudes beyond the signed range are floats.
        if (magnitude && *magnitude != 0 && *magnitude <= kLargestNegativeMagnitude) {
            return BufferedValue{static_cast<std::int64_t>(0 - *magnitude)};
        }
    }
    const DecimalConversion converted = decimal_to_double(text);
    if (converted.out_of_range_at) {
        return error_at(reader, start + *converted.out_of_range_at, std::string(kNumberOutOfRange));
    }
    return BufferedValue{converted.value};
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

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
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

Status read_unicode_escape(JsonReader& reader, std::string& out) {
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

// With the reader just after a backslash.
Status read_escape(JsonReader& reader, std::string& out) {
    if (at_end(reader)) return error_here(reader, kEofString);
    const char escape = current(reader);
    ++reader.pos;
    switch (escape) {
        case '"': out += '"'; return std::nullopt;
        case '\\': out += '\\'; return std::nullopt;
        case '/': out += '/'; return std::nullopt;
        case 'b': out += '\b'; return std::nullopt;
        case 'f': out += '\f'; return std::nullopt;
        case 'n': out += '\n'; return std::nullopt;
        case 'r': out += '\r'; return std::nullopt;
        case 't': out += '\t'; return std::nullopt;
        case 'u': return read_unicode_escape(reader, out);
        default: return error_here(reader, kInvalidEscape);
    }
}

Result<BufferedValue> read_array(JsonReader& reader) {
    if (Status error = open_container(reader)) return std::move(*error);
    BufferedArray elements;
    for (bool first = true;; first = false) {
        auto next = array_has_next(reader, first);
        if (!next.ok()) return std::move(next.error());
        if (!next.value()) break;
        auto element = read_value(reader);
        if (!element.ok()) return std::move(element.error());
        elements.push_back(std::move(element.value()));
    }
    if (Status error = close_array(reader)) return std::move(*error);
    return BufferedValue{std::move(elements)};
}

Result<BufferedValue> read_object(JsonReader& reader) {
    if (Status error = open_container(reader)) return std::move(*error);
    BufferedEntries entries;
    for (bool first = true;; first = false) {
        auto key = object_next_key(reader, first);
        if (!key.ok()) return std::move(key.error());
        if (!key.value()) break;
        if (Status error = object_colon(reader)) return std::move(*error);
        auto value = read_value(reader);
        if (!value.ok()) return std::move(value.error());
        entries.push_back(BufferedEntry{std::move(*key.value()), std::move(value.value())});
    }
    if (Status error = close_object(reader)) return std::move(*error);
    return BufferedValue{std::move(entries)};
}

}  // namespace

bool is_json_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void skip_whitespace(JsonReader& reader) {
    while (!at_end(reader) && is_json_whitespace(current(reader))) ++reader.pos;
}

std::optional<char> peek_byte(const JsonReader& reader) {
    if (at_end(reader)) return std::nullopt;
    return current(reader);
}

Result<BufferedValue> read_value(JsonReader& reader) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofValue);
    switch (current(reader)) {
        case 'n':
            ++reader.pos;
            if (Status error = read_literal_rest(reader, "ull")) return std::move(*error);
            return BufferedValue{nullptr};
        case 't':
            ++reader.pos;
            if (Status error = read_literal_rest(reader, "rue")) return std::move(*error);
            return BufferedValue{true};
        case 'f':
            ++reader.pos;
            if (Status error = read_literal_rest(reader, "alse")) return std::move(*error);
            return BufferedValue{false};
        case '"': {
            auto text = read_string(reader);
            if (!text.ok()) return std::move(text.error());
            return BufferedValue{std::move(text.value())};
        }
        case '[': return read_array(reader);
        case '{': return read_object(reader);
        default:
            if (current(reader) == '-' || is_digit(current(reader))) return read_number(reader);
            return peek_error(reader, kExpectedValue);
    }
}

Result<std::string> read_string(JsonReader& reader) {
    ++reader.pos;  // the opening quotation mark
    std::string text;
    // Raw bytes that are not UTF-8 are reported at the closing quote, so a
    // later fault inside the same string is reported first.
    bool well_formed = true;
    while (true) {
        if (at_end(reader)) return error_here(reader, kEofString);
        const char c = current(reader);
        if (c == '"') {
            ++reader.pos;
            if (!well_formed) return error_here(reader, kInvalidCodePoint);
            return text;
        }
        if (c == '\\') {
            ++reader.pos;
            if (Status error = read_escape(reader, text)) return std::move(*error);
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            ++reader.pos;
            return error_here(reader, kControlCharacter);
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            // Plain ASCII needs no check: take the whole run at once.
            std::size_t end = reader.pos + 1;
            while (end < reader.input.size()) {
                const auto next = static_cast<unsigned char>(reader.input[end]);
                if (next < 0x20 || next >= 0x80 || next == '"' || next == '\\') break;
                ++end;
            }
            text.append(reader.input.substr(reader.pos, end - reader.pos));
            reader.pos = end;
            continue;
        }
        const std::size_t length = utf8_sequence_length(reader.input, reader.pos);
        if (length == 0) {
            well_formed = false;
            ++reader.pos;
            continue;
        }
        text.append(reader.input.substr(reader.pos, length));
        reader.pos += length;
    }
}

Result<BufferedValue> read_scalar(JsonReader& reader, std::string_view expected) {
    skip_whitespace(reader);
    if (!at_end(reader) && current(reader) == '[') {
        return place(reader, invalid_type(BufferedValue{BufferedArray{}}, expected));
    }
    if (!at_end(reader) && current(reader) == '{') {
        return place(reader, invalid_type(BufferedValue{BufferedEntries{}}, expected));
    }
    return read_value(reader);
}

Status open_container(JsonReader& reader) {
    if (reader.depth_budget <= 1) return peek_error(reader, kRecursionLimit);
    --reader.depth_budget;
    ++reader.pos;
    return std::nullopt;
}

Result<bool> array_has_next(JsonReader& reader, bool first) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofList);
    if (current(reader) == ']') return false;
    if (!first) {
        if (current(reader) != ',') return peek_error(reader, kExpectedListCommaOrEnd);
        ++reader.pos;
        skip_whitespace(reader);
        if (at_end(reader)) return peek_error(reader, kEofValue);
        if (current(reader) == ']') return peek_error(reader, kTrailingComma);
    }
    return true;
}

Result<std::optional<std::string>> object_next_key(JsonReader& reader, bool first) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofObject);
    if (current(reader) == '}') return std::optional<std::string>{};
    if (!first) {
        if (current(reader) != ',') return peek_error(reader, kExpectedObjectCommaOrEnd);
        ++reader.pos;
        skip_whitespace(reader);
        if (at_end(reader)) return peek_error(reader, kEofValue);
        if (current(reader) == '}') return peek_error(reader, kTrailingComma);
    }
    if (current(reader) != '"') return peek_error(reader, kKeyMustBeString);
    auto key = read_string(reader);
    if (!key.ok()) return std::move(key.error());
    return std::optional<std::string>{std::move(key.value())};
}

Status object_colon(JsonReader& reader) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofObject);
    if (current(reader) != ':') return peek_error(reader, kExpectedColon);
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
    release_level(reader);
    return std::nullopt;
}

Status close_object(JsonReader& reader) {
    skip_whitespace(reader);
    if (at_end(reader)) return peek_error(reader, kEofObject);
    if (current(reader) == ',') return peek_error(reader, kTrailingComma);
    if (current(reader) != '}') return peek_error(reader, kTrailingCharacters);
    ++reader.pos;
    release_level(reader);
    return std::nullopt;
}

void release_level(JsonReader& reader) { ++reader.depth_budget; }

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

}  // namespace vyr

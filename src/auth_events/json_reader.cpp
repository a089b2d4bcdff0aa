// Positions, error texts and value descriptions of the JSON reader.
#include "auth_events/json_reader.hpp"

#include <cstdint>
#include <string>
#include <variant>

#include "auth_events/float_text.hpp"
#include "auth_events/utf8.hpp"

namespace vyr {
namespace {

// The pieces are joined with nothing added between them, so their spaces, commas and opening
// backticks are part of the message, as in "invalid type: null, expected variant identifier".
constexpr std::string_view kInvalidType = "invalid type: ";
constexpr std::string_view kInvalidValue = "invalid value: ";
constexpr std::string_view kInvalidLength = "invalid length ";
constexpr std::string_view kExpected = ", expected ";
constexpr std::string_view kMissingField = "missing field `";
constexpr std::string_view kDuplicateField = "duplicate field `";
constexpr std::string_view kOneElement = "1 element in sequence";
constexpr std::string_view kElements = " elements in sequence";

// Names ending in a backtick need kQuoteEnd after the value; the others stand alone or, for
// strings, precede a double-quoted text.
constexpr std::string_view kNull = "null";
constexpr std::string_view kBoolean = "boolean `";
constexpr std::string_view kInteger = "integer `";
constexpr std::string_view kFloat = "floating point `";
constexpr std::string_view kString = "string ";
constexpr std::string_view kSequence = "sequence";
constexpr std::string_view kMap = "map";
constexpr std::string_view kQuoteEnd = "`";

// Decodes the well-formed UTF-8 sequence of `length` bytes at `at`.
std::uint32_t decode_code_point(std::string_view text, std::size_t at, std::size_t length) {
    // The cast matters where char is signed: a byte from 0x80 up would otherwise widen to a
    // negative number and spoil the code.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (length == 1) return byte(0);
    static constexpr unsigned char kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    // The mask, picked by sequence length, strips the lead byte's length marker; each later byte
    // then adds six bits. The bytes C2 85 give (0x02 << 6) | 0x05 = 0x85.
    std::uint32_t code = byte(0) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

// The control characters (C0, DEL and C1) are the characters shown escaped.
bool is_printable(std::uint32_t code) { return code >= 0x20 && (code < 0x7F || code > 0x9F); }

void append_hex(std::string& out, std::uint32_t code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    // Digits come out lowest first, so each goes in at the front, without padding: 0x1B gives
    // "1b". Testing after the first pass lets zero still produce one digit.
    do {
        digits.insert(digits.begin(), kDigits[code & 0xF]);
        code >>= 4;
    } while (code != 0);
    out += digits;
}

// Appends the text with its control characters escaped, and also its double
// quotes and backslashes when `quotes_escaped`.
void append_shown(std::string& out, std::string_view text, bool quotes_escaped) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) length = 1;  // strings read are valid UTF-8; stay safe anyway
        const std::uint32_t code = decode_code_point(text, at, length);
        switch (code) {
            case '"': out += quotes_escaped ? "\\\"" : "\""; break;
            case '\\': out += quotes_escaped ? "\\\\" : "\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case 0: out += "\\0"; break;
            default:
                if (is_printable(code)) {
                    // The original bytes are copied rather than encoded again, so a printable
                    // multi-byte character stays exactly as it was.
                    out.append(text.substr(at, length));
                } else {
                    out += "\\u{";
                    append_hex(out, code);
                    out += "}";
                }
        }
        // Stepping over the whole sequence keeps its continuation bytes from being taken for
        // characters of their own.
        at += length;
    }
}

// The text in double quotes, escaped the way a debugging view shows it.
std::string quoted_for_description(std::string_view text) {
    // Inner quotes are escaped so that they cannot be mistaken for the closing one: a"b becomes
    // "a\"b".
    std::string out = "\"";
    append_shown(out, text, true);
    out += "\"";
    return out;
}

// The text goes in as it is, with no escaping; string values take quoted_for_description instead.
std::string quoted_in_backticks(std::string_view prefix, std::string_view text) {
    std::string out(prefix);
    out.append(text);
    out.append(kQuoteEnd);
    return out;
}

// The empty position marks the error as still to be placed; place() fills it in later, from where
// the reader then stands.
ReadError unplaced(std::string message) { return ReadError{std::move(message), std::nullopt}; }

std::string expectation_message(std::string_view kind, std::string_view what, std::string_view expected) {
    std::string message(kind);
    message.append(what);
    message.append(kExpected);
    message.append(expected);
    return message;
}

}  // namespace

// Columns count bytes, not characters, and only '\n' starts a new line. For "ab\ncd" and point 4,
// the line rises by one and the column is 4 - 3 = 1; a point just after a newline has column 0.
// Each call scans from the start of the input, so its cost grows with the point.
TextPosition position_at(std::string_view input, std::size_t point) {
    if (point > input.size()) point = input.size();
    TextPosition position;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < point; ++i) {
        if (input[i] == '\n') {
            ++position.line;
            line_start = i + 1;
        }
    }
    position.column = point - line_start;
    return position;
}

// The point is given separately because it may differ from reader.pos: a syntax error can point
// just past a byte not yet consumed, or into a number already read.
ReadError error_at(const JsonReader& reader, std::size_t point, std::string message) {
    return ReadError{std::move(message), position_at(reader.input, point)};
}

ReadError place(const JsonReader& reader, ReadError error) {
    // A position already set is kept, so the place nearest the fault wins and outer readers can
    // call this again without moving it.
    if (!error.position) error.position = position_at(reader.input, reader.pos);
    return error;
}

std::string describe_value(const JsonToken& value) {
    // Each alternative of the token has its own overload, which keeps number kinds apart: an
    // unsigned 5 reads "integer `5`", a double 5.0 "floating point `5.0`". Arrays and objects give
    // only their kind, since the token holds none of their contents.
    struct Describe {
        std::string operator()(std::nullptr_t) const { return std::string(kNull); }
        std::string operator()(bool b) const { return quoted_in_backticks(kBoolean, b ? "true" : "false"); }
        std::string operator()(std::uint64_t u) const { return quoted_in_backticks(kInteger, std::to_string(u)); }
        std::string operator()(std::int64_t i) const { return quoted_in_backticks(kInteger, std::to_string(i)); }
        std::string operator()(double d) const { return quoted_in_backticks(kFloat, canonical_float_text(d)); }
        std::string operator()(const std::string& s) const { return std::string(kString) + quoted_for_description(s); }
        std::string operator()(SequenceStart) const { return std::string(kSequence); }
        std::string operator()(MapStart) const { return std::string(kMap); }
    };
    return std::visit(Describe{}, value.data);
}

// Differs from invalid_value only in the opening words; the caller decides whether the kind of
// value or its content is at fault.
ReadError invalid_type(const JsonToken& value, std::string_view expected) {
    return unplaced(expectation_message(kInvalidType, describe_value(value), expected));
}

ReadError invalid_value(const JsonToken& value, std::string_view expected) {
    return unplaced(expectation_message(kInvalidValue, describe_value(value), expected));
}

ReadError invalid_length(std::size_t length, std::string_view expected) {
    // The count takes the place of a value description, so a length of 3 gives "invalid length 3,
    // expected " and then the expectation.
    return unplaced(expectation_message(kInvalidLength, std::to_string(length), expected));
}

// No expectation follows the field name, so the message ends at its closing backtick.
ReadError missing_field(std::string_view field) { return unplaced(quoted_in_backticks(kMissingField, field)); }

ReadError duplicate_field(std::string_view field) { return unplaced(quoted_in_backticks(kDuplicateField, field)); }

std::string without_control_characters(std::string_view text) {
    std::string out;
    // Quotes and backslashes stay as they are, so a real newline and a typed backslash followed by
    // n look the same; the result is for display and cannot be turned back into the original text.
    append_shown(out, text, false);
    return out;
}

std::string elements_in_sequence(std::size_t count) {
    // Only a count of one takes the singular; zero gives "0 elements in sequence".
    if (count == 1) return std::string(kOneElement);
    return std::to_string(count) + std::string(kElements);
}

}  // namespace vyr

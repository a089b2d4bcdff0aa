/*
 * Turns JSON values into typed fields in two layers. The lower one converts a token that is
 * already read, and its errors carry no position. The upper one takes the value from the text: it
 * tries a direct read where there is one and otherwise goes through a token and its conversion.
 * The placed readers add the position to a conversion error themselves, while the others leave it
 * off for the record reader to handle. Lists and the version pair run on the record reader's own
 * loops.
 */
#include "auth_events/value_rules.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>

#include "auth_events/json_syntax.hpp"
#include "auth_events/record_reading.hpp"

namespace vyr {
namespace {

constexpr std::string_view kExpectedString = "a string";
constexpr std::string_view kExpectedU64 = "u64";
constexpr std::string_view kExpectedU32 = "u32";
constexpr std::string_view kExpectedF64 = "f64";
constexpr std::string_view kExpectedBoolean = "a boolean";
constexpr std::string_view kExpectedI64 = "i64";

// Reads one value whole and converts its token by `rule`: the general way,
// which every fast way below leaves to for any value it does not take.
template <class T>
Status read_by_rule(JsonReader& reader, T& out, Result<T> (*rule)(JsonToken)) {
    auto value = read_value(reader);
    if (!value.ok()) return std::move(value.error());
    auto converted = rule(std::move(value.value()));
    // Must stay without a position: read_or_check takes such an error for a record error, keeps it
    // and still checks the rest of the value, while an error with a position ends the read at
    // once.
    if (!converted.ok()) return std::move(converted.error());
    out = std::move(converted.value());
    return std::nullopt;
}

// Reads a scalar and converts it by `rule`; a rule error lies just after the
// scalar, an array or object fails before its bracket.
template <class T>
Status read_placed_by_rule(JsonReader& reader, T& out, std::string_view expected, Result<T> (*rule)(JsonToken)) {
    auto value = read_scalar(reader, expected);
    if (!value.ok()) return std::move(value.error());
    auto converted = rule(std::move(value.value()));
    if (!converted.ok()) return place(reader, std::move(converted.error()));
    out = std::move(converted.value());
    return std::nullopt;
}

}  // namespace

Result<std::string> to_text(JsonToken value) {
    // The text is moved out on a match alone, so invalid_type below still gets the token intact.
    if (auto* text = std::get_if<std::string>(&value.data)) return std::move(*text);
    return invalid_type(value, kExpectedString);
}

Result<std::optional<std::string>> to_optional_text(JsonToken value) {
    // Null has to be taken here, since to_text would refuse it. Other types get to_text's error,
    // which expects "a string" and does not mention null.
    if (std::holds_alternative<std::nullptr_t>(value.data)) return std::optional<std::string>{};
    auto text = to_text(std::move(value));
    if (!text.ok()) return std::move(text.error());
    return std::optional<std::string>{std::move(text.value())};
}

Result<std::uint64_t> to_u64(JsonToken value) {
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) return *unsigned_value;
    // A signed integer is the right kind of value but out of range: -1 is an invalid value, while
    // 1.5 or "1" is an invalid type.
    if (std::holds_alternative<std::int64_t>(value.data)) return invalid_value(value, kExpectedU64);
    return invalid_type(value, kExpectedU64);
}

Result<std::uint32_t> to_u32(JsonToken value) {
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) {
        // Compared before the cast, which would wrap: 4294967295 passes, but 4294967296 would
        // become 0.
        if (*unsigned_value <= std::numeric_limits<std::uint32_t>::max()) {
            return static_cast<std::uint32_t>(*unsigned_value);
        }
        return invalid_value(value, kExpectedU32);
    }
    if (std::holds_alternative<std::int64_t>(value.data)) return invalid_value(value, kExpectedU32);
    return invalid_type(value, kExpectedU32);
}

Result<double> to_f64(JsonToken value) {
    if (const auto* number = std::get_if<double>(&value.data)) return *number;
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) {
        // Integers are taken as numbers too. Above 2^53 the result may be rounded:
        // 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*unsigned_value);
    }
    if (const auto* signed_value = std::get_if<std::int64_t>(&value.data)) {
        return static_cast<double>(*signed_value);
    }
    return invalid_type(value, kExpectedF64);
}

Result<bool> to_bool(JsonToken value) {
    // Numbers, text and null are not read as flags; 0 and 1 fail as well.
    if (const auto* flag = std::get_if<bool>(&value.data)) return *flag;
    return invalid_type(value, kExpectedBoolean);
}

Result<std::optional<std::int64_t>> to_optional_i64(JsonToken value) {
    if (std::holds_alternative<std::nullptr_t>(value.data)) return std::optional<std::int64_t>{};
    if (const auto* signed_value = std::get_if<std::int64_t>(&value.data)) {
        return std::optional<std::int64_t>{*signed_value};
    }
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) {
        // The limit is cast to unsigned so that both sides compare as unsigned.
        // 9223372036854775807 is converted; one more is an invalid value.
        if (*unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::optional<std::int64_t>{static_cast<std::int64_t>(*unsigned_value)};
        }
        return invalid_value(value, kExpectedI64);
    }
    return invalid_type(value, kExpectedI64);
}

Status read_text(JsonReader& reader, std::string& out) {
    skip_whitespace(reader);
    // The peek sees the value's first byte just because whitespace was skipped before it. Anything
    // but a quote goes through a token, which yields the type error.
    if (peek_byte(reader) == '"') return read_string(reader, out);
    return read_by_rule(reader, out, to_text);
}

Status read_optional_text(JsonReader& reader, std::optional<std::string>& out) {
    skip_whitespace(reader);
    // The string is created before it is read, so after a failure `out` may hold a value that
    // means nothing. Null takes the path below.
    if (peek_byte(reader) == '"') return read_string(reader, out.emplace());
    return read_by_rule(reader, out, to_optional_text);
}

Status read_u64(JsonReader& reader, std::uint64_t& out) {
    skip_whitespace(reader);
    // Nothing is rewound here, so the fallback relies on a refused number leaving the reader at
    // the value's start.
    if (read_plain_unsigned(reader, out)) return std::nullopt;
    return read_by_rule(reader, out, to_u64);
}

Status read_u32(JsonReader& reader, std::uint32_t& out) {
    skip_whitespace(reader);
    // A number such as 4294967296 can be read in full and still be too large. The copy lets the
    // reader go back, so that to_u32 meets the same number again and makes the error.
    JsonReader start = reader;
    std::uint64_t value = 0;
    if (read_plain_unsigned(reader, value) && value <= std::numeric_limits<std::uint32_t>::max()) {
        out = static_cast<std::uint32_t>(value);
        return std::nullopt;
    }
    reader = start;
    return read_by_rule(reader, out, to_u32);
}

Status read_f64(JsonReader& reader, double& out) { return read_by_rule(reader, out, to_f64); }

Status read_bool(JsonReader& reader, bool& out) { return read_by_rule(reader, out, to_bool); }

// The elements are plain texts, so a null among them fails with "a string", and the elements after
// it are still checked.
Status read_text_list(JsonReader& reader, std::vector<std::string>& out) { return read_list(reader, out, read_text); }

// Only an array: the pair's array form, whose short and surplus errors are
// those of any record's.
Status read_version_ref(JsonReader& reader, VersionRef& out) {
    // The order here is the order of the array: ["a", 7] sets id to "a" and version to 7. The
    // array must be static, as the constexpr layout below keeps a span over it.
    static constexpr FieldDescriptor<VersionRef> kFields[] = {
        field<&VersionRef::id, read_text>("id", Presence::required),
        field<&VersionRef::version, read_u32>("version", Presence::required),
    };
    static constexpr RecordLayout kLayout{RecordNaming::tuple, {}, kFields};
    skip_whitespace(reader);
    // An object is refused too, although records elsewhere may take that form.
    if (peek_byte(reader) != '[') return mismatch(reader, record_expectation(kLayout));
    if (Status error = open_container(reader)) return error;
    // Reads the array to its end before judging its length: ["a"] reports length 1, and ["a", 7,
    // 8] reports length 3.
    return read_array_form<RecordErrors::after_value>(reader, true, kLayout, out);
}

Status read_placed_text(JsonReader& reader, std::string& out) {
    return read_placed_by_rule(reader, out, kExpectedString, to_text);
}

Status read_placed_u64(JsonReader& reader, std::uint64_t& out) {
    return read_placed_by_rule(reader, out, kExpectedU64, to_u64);
}

// Null is a scalar, so it reaches the conversion and gives no value instead of an error.
Status read_placed_optional_i64(JsonReader& reader, std::optional<std::int64_t>& out) {
    return read_placed_by_rule(reader, out, kExpectedI64, to_optional_i64);
}

}  // namespace vyr

// Records read straight from the text: the object and array forms.
#include "auth_events/text_record.hpp"

#include <cstddef>
#include <utility>
#include <vector>

#include "auth_events/json_syntax.hpp"
#include "auth_events/value_rules.hpp"

namespace vyr {
namespace {

constexpr std::string_view kStruct = "struct ";
constexpr std::string_view kWith = " with ";
constexpr std::string_view kElements = " elements";

std::string struct_expectation(std::string_view record_name) {
    return std::string(kStruct) + std::string(record_name);
}

std::string short_array_expectation(std::string_view record_name, std::size_t count) {
    return struct_expectation(record_name) + std::string(kWith) + std::to_string(count) +
           std::string(kElements);
}

// Reads a scalar, converts it by `rule` and stores it; a rule error lies just
// after the scalar.
template <class Target, class Rule>
Status read_scalar_into(JsonReader& reader, Target& target, std::string_view expected, Rule rule) {
    auto value = read_scalar(reader, expected);
    if (!value.ok()) return std::move(value.error());
    auto converted = rule(std::move(value.value()));
    // The reader still stands just after the scalar, so the error must be placed here, before
    // anything else is read.
    if (!converted.ok()) return place(reader, std::move(converted.error()));
    // Stored after both steps have succeeded, so a value that fails leaves the slot as it was.
    target = std::move(converted.value());
    return std::nullopt;
}

// The pointer type held in the slot picks the conversion. std::visit needs an overload for each
// alternative, so a new slot type does not compile until it has one here.
Status read_field_value(JsonReader& reader, const TextFieldSlot& slot) {
    struct Read {
        JsonReader& reader;
        Status operator()(std::string* text) const {
            return read_scalar_into(reader, *text, kExpectedString, to_text);
        }
        Status operator()(std::uint64_t* number) const {
            return read_scalar_into(reader, *number, kExpectedU64, to_u64);
        }
        Status operator()(std::optional<std::int64_t>* number) const {
            return read_scalar_into(reader, *number, kExpectedI64, to_optional_i64);
        }
    };
    return std::visit(Read{reader}, slot);
}

// Decided by the slot's type alone: a field is made optional by giving it an optional integer
// slot.
bool may_be_absent(const TextField& field) {
    return std::holds_alternative<std::optional<std::int64_t>*>(field.slot);
}

std::optional<std::size_t> field_index(std::span<const TextField> fields, std::string_view key) {
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (fields[index].name == key) return index;
    }
    return std::nullopt;
}

// A repeated key fails once the key is read, before its value; a missing
// field, the first in field order, after the closing brace.
Status read_object_form(JsonReader& reader, std::span<const TextField> fields) {
    if (Status error = open_container(reader)) return error;
    // One flag per field, at the same index as in `fields`.
    std::vector<bool> given(fields.size(), false);
    Status error = for_each_key(reader, true, [&](std::string_view key) -> Status {
        const auto index = field_index(fields, key);
        if (index && given[*index]) {
            return place_at_close(reader, duplicate_field(fields[*index].name), '}');
        }
        // An ignored key leaves no flag, so it may be repeated. This branch comes before
        // object_colon because skip_entry starts just after the key and takes the colon itself.
        if (!index) return skip_entry(reader, key);
        if (Status error = object_colon(reader)) return error;
        // Marks the key as met whatever its value, so an optional integer given as null and then
        // given again is still a repeated key.
        given[*index] = true;
        return read_field_value(reader, fields[*index].slot);
    });
    if (error) return error;
    // Runs before close_object, while the "}" is still unread, so that the error can be placed at
    // that bracket. With fields a, b, c and just a given, b is reported.
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (!given[index] && !may_be_absent(fields[index])) {
            return place_at_close(reader, missing_field(fields[index].name), '}');
        }
    }
    return close_object(reader);
}

// Every field must be given, the optional one too; an element beyond the last
// field is a fault of the closing bracket.
Status read_array_form(JsonReader& reader, std::span<const TextField> fields,
                       std::string_view record_name) {
    if (Status error = open_container(reader)) return error;
    std::size_t count = 0;
    // The lambda indexes `fields` without a check of its own; the limit passed last is what keeps
    // `count` in range.
    Status error = for_each_element(
        reader, true, [&] { return read_field_value(reader, fields[count++].slot); }, fields.size());
    if (error) return error;
    // With 6 fields and 4 elements the error reports length 4 and expects 6 elements. Optional
    // slots get no exception here, unlike in the object form.
    if (count < fields.size()) {
        return place_at_close(
            reader, invalid_length(count, short_array_expectation(record_name, fields.size())), ']');
    }
    return close_array(reader);
}

}  // namespace

Status read_text_record(JsonReader& reader, std::span<const TextField> fields,
                        std::string_view record_name) {
    skip_whitespace(reader);
    const std::optional<char> next = peek_byte(reader);
    // At the end of the input `next` is empty and equals neither bracket, so control goes on to
    // read_scalar.
    if (next == '{') return read_object_form(reader, fields);
    if (next == '[') return read_array_form(reader, fields, record_name);
    auto value = read_scalar(reader, struct_expectation(record_name));
    if (!value.ok()) return std::move(value.error());
    // A scalar that reads well is still no record, so text, numbers and null all end here as an
    // invalid type.
    return place(reader, invalid_type(value.value(), struct_expectation(record_name)));
}

}  // namespace vyr

#pragma once
// Reading a record from buffered JSON: its object form (entries by key) or its
// array form (elements in field order). A record only declares its fields; the
// rules for ignored, repeated, missing, short and surplus fields live here.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "auth_events/json_reader.hpp"

namespace vyr {

enum class Presence {
    required,
    optional,           // absent: no value
    empty_when_absent,  // absent: the empty list
    given_in_array,     // optional in the object form, yet the array form must give it
};

template <class Record>
struct FieldDescriptor {
    std::string_view name;
    Presence presence;
    // Converts the field's buffered value into its member of the record.
    Status (*convert)(const BufferedValue& value, Record& record);
};

template <class Record>
struct RecordLayout {
    std::span<const FieldDescriptor<Record>> fields;  // in declaration order
    // Expectation of an array form that ends before a field it must give,
    // e.g. "struct FeatureAttribution with 3 elements".
    std::string_view short_array_expectation;
};

template <class Member>
struct MemberPointer;
template <class Owner, class Type>
struct MemberPointer<Type Owner::*> {
    using Record = Owner;
};
template <auto Member>
using RecordOf = typename MemberPointer<decltype(Member)>::Record;

// Stores what `Rule` (a value rule returning Result<member type>) makes of the value.
template <auto Member, auto Rule>
Status convert_into(const BufferedValue& value, RecordOf<Member>& record) {
    auto converted = Rule(value);
    if (!converted.ok()) return std::move(converted.error());
    record.*Member = std::move(converted.value());
    return std::nullopt;
}

// The descriptor of the field `name`, held in `Member` and converted by `Rule`.
template <auto Member, auto Rule>
constexpr FieldDescriptor<RecordOf<Member>> field(std::string_view name, Presence presence) {
    return {name, presence, &convert_into<Member, Rule>};
}

// The index of the field named exactly `key` (bytes, case-sensitive), or none
// when the record ignores the key.
template <class Record>
std::optional<std::size_t> identify_field(const RecordLayout<Record>& layout,
                                          std::string_view key) {
    for (std::size_t index = 0; index < layout.fields.size(); ++index) {
        if (layout.fields[index].name == key) return index;
    }
    return std::nullopt;
}

// Object form. Entries are taken in input order, so the first offending entry
// decides whether the fault is a repeated key or a type; a key met before with
// a null value counts as met. Missing required fields are looked for last.
template <class Record>
Status read_entries_into(const BufferedEntries& entries, const RecordLayout<Record>& layout,
                         Record& record) {
    std::vector<bool> given(layout.fields.size(), false);
    for (const auto& [key, value] : entries) {
        const auto index = identify_field(layout, key);
        if (!index) continue;
        const FieldDescriptor<Record>& descriptor = layout.fields[*index];
        if (given[*index]) return duplicate_field(descriptor.name);
        given[*index] = true;
        if (Status error = descriptor.convert(value, record)) return error;
    }
    for (std::size_t index = 0; index < layout.fields.size(); ++index) {
        const FieldDescriptor<Record>& descriptor = layout.fields[index];
        if (!given[index] && descriptor.presence == Presence::required) {
            return missing_field(descriptor.name);
        }
    }
    return std::nullopt;
}

// Array form: the elements are the fields in declaration order. A field that
// may be absent takes its absent value when the elements end before it; any
// other field reports its index, the count of fields before it.
template <class Record>
Status read_elements_into(std::span<const BufferedValue> elements,
                          const RecordLayout<Record>& layout, Record& record) {
    for (std::size_t index = 0; index < layout.fields.size(); ++index) {
        const FieldDescriptor<Record>& descriptor = layout.fields[index];
        if (index < elements.size()) {
            if (Status error = descriptor.convert(elements[index], record)) return error;
            continue;
        }
        if (descriptor.presence == Presence::optional ||
            descriptor.presence == Presence::empty_when_absent) {
            continue;
        }
        return invalid_length(index, layout.short_array_expectation);
    }
    if (elements.size() > layout.fields.size()) {
        return invalid_length(elements.size(), elements_in_sequence(layout.fields.size()));
    }
    return std::nullopt;
}

// A record given as an object or an array; any other value fails with invalid
// type and `expectation` (e.g. "struct FeatureAttribution").
template <class Record>
Result<Record> read_record(const BufferedValue& value, const RecordLayout<Record>& layout,
                           std::string_view expectation) {
    Record record{};
    Status error;
    if (const auto* entries = std::get_if<BufferedEntries>(&value.data)) {
        error = read_entries_into(*entries, layout, record);
    } else if (const auto* elements = std::get_if<BufferedArray>(&value.data)) {
        error = read_elements_into<Record>(*elements, layout, record);
    } else {
        return invalid_type(value, expectation);
    }
    if (error) return std::move(*error);
    return record;
}

}  // namespace vyr

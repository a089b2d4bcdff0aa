#pragma once
// Reading a record straight from the text: its object form (entries by key)
// or its array form (elements in field order), and lists of values. A record
// only declares its name and its fields; the rules for ignored, repeated,
// missing, short and surplus fields, and when their errors end the read,
// live here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth_events/json_syntax.hpp"
#include "auth_events/value_rules.hpp"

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
    // Reads the field's value from the text into its member of the record.
    Status (*read)(JsonReader& reader, Record& record);
};

// How a record's errors name it.
enum class RecordNaming {
    structure,       // "struct FeatureAttribution"
    struct_variant,  // "struct variant AuthEvent::Grant"
    tuple,           // "a tuple of size 2": by its field count, without a name
};

template <class Record>
struct RecordLayout {
    RecordNaming naming;
    std::string_view name;
    std::span<const FieldDescriptor<Record>> fields;  // in declaration order
};

template <class Record, std::size_t Count>
RecordLayout(RecordNaming, std::string_view, const FieldDescriptor<Record> (&)[Count]) -> RecordLayout<Record>;

// What an invalid-type error about the record's value expects.
std::string record_expectation(RecordNaming naming, std::string_view name, std::size_t field_count);
// What an array form that ends before a field it must give expects: the
// record's expectation and " with <field count> elements" ("struct
// FeatureAttribution with 3 elements"); a tuple's expectation alone.
std::string short_array_expectation(RecordNaming naming, std::string_view name, std::size_t field_count);

template <class Record>
std::string record_expectation(const RecordLayout<Record>& layout) {
    return record_expectation(layout.naming, layout.name, layout.fields.size());
}

template <class Record>
std::string short_array_expectation(const RecordLayout<Record>& layout) {
    return short_array_expectation(layout.naming, layout.name, layout.fields.size());
}

// When a record's own errors (a field's type or value, a repeated key, a
// missing field, too few or too many elements) end its read. A syntax error
// always ends it at once, where it is found.
enum class RecordErrors {
    // An event and its nested records: the first one found in input order is
    // kept while the rest of the value is still checked to its end; it then
    // leaves without a position, with the reader just after the value, for the
    // reader of the enclosing array to place.
    after_value,
    // A package record: each ends the read as soon as it is found, placed. A
    // repeated key fails before its value is read, placed after the key, the
    // whitespace after it and a "}" right there; a missing field and too few
    // elements are placed at the record's closing bracket; an element beyond
    // the last field is a fault of the closing bracket ("trailing characters",
    // "trailing comma"). Its fields are read by rules that place their own
    // errors (read_placed_text and the like).
    at_once,
};

template <class Member>
struct MemberPointer;
template <class Owner, class Type>
struct MemberPointer<Type Owner::*> {
    using Record = Owner;
};
template <auto Member>
using RecordOf = typename MemberPointer<decltype(Member)>::Record;

// Reads the member by `Rule`, a value rule from the text.
template <auto Member, auto Rule>
Status read_into(JsonReader& reader, RecordOf<Member>& record) {
    return Rule(reader, record.*Member);
}

// The descriptor of the field `name`, held in `Member` and read by `Rule`.
template <auto Member, auto Rule>
constexpr FieldDescriptor<RecordOf<Member>> field(std::string_view name, Presence presence) {
    return {name, presence, &read_into<Member, Rule>};
}

// The index of the field named exactly `key` (bytes, case-sensitive), or none
// when the record ignores the key.
template <class Record>
std::optional<std::size_t> identify_field(const RecordLayout<Record>& layout, std::string_view key) {
    for (std::size_t index = 0; index < layout.fields.size(); ++index) {
        const std::string_view name = layout.fields[index].name;
        if (name.size() == key.size() && same_bytes(name.data(), key.data(), key.size())) {
            return index;
        }
    }
    return std::nullopt;
}

// Reads the next value with `read`. After the value: while no record error is
// kept, and only checks the value once one is; a record error of `read` is
// kept in `fault`, and only a syntax error is returned. At once: returns
// every error.
template <RecordErrors Errors, class Read>
Status read_or_check(JsonReader& reader, Status& fault, const Read& read) {
    if constexpr (Errors == RecordErrors::at_once) {
        return read();
    } else {
        if (fault) return skip_value(reader);
        Status error = read();
        if (error && !error->position) {
            fault = std::move(error);
            return std::nullopt;
        }
        return error;
    }
}

// Handles an entry whose key names no field, with the reader just after the
// key (skip_entry checks its value and drops it).
using OtherEntry = Status (*)(JsonReader& reader, std::string_view key);

// Object form, with the reader inside the object: just after its "{" when
// `first`, else just after an entry. Reads the entries up to and with the
// "}"; the first offending entry decides whether the fault is a repeated key
// or a type (a key met before with a null value counts as met). Missing
// required fields are looked for last.
template <RecordErrors Errors, class Record>
Status read_object_form(JsonReader& reader, bool first, const RecordLayout<Record>& layout, Record& record,
                        OtherEntry other) {
    std::uint32_t given = 0;  // a bit per field; a record has at most 12
    // Fields mostly come in declaration order: the key after the field read
    // last is guessed to be the next field's.
    std::size_t expected = 0;
    const auto guess = [&] {
        return expected < layout.fields.size() ? layout.fields[expected].name : std::string_view();
    };
    Status fault;
    const auto entry = [&](std::string_view key, bool guessed) -> Status {
        const std::optional<std::size_t> index =
            guessed ? std::optional<std::size_t>(expected) : identify_field(layout, key);
        if (!index) return other(reader, key);
        const FieldDescriptor<Record>& descriptor = layout.fields[*index];
        const std::uint32_t bit = std::uint32_t{1} << *index;
        if constexpr (Errors == RecordErrors::at_once) {
            if ((given & bit) != 0) {
                return place_at_close(reader, duplicate_field(descriptor.name), '}');
            }
        }
        if (Status error = object_colon(reader)) return error;
        expected = *index + 1;
        return read_or_check<Errors>(reader, fault, [&]() -> Status {
            if ((given & bit) != 0) {
                if (Status skipped = skip_value(reader)) return skipped;
                return duplicate_field(descriptor.name);
            }
            given |= bit;
            return descriptor.read(reader, record);
        });
    };
    if (Status error = for_each_key(reader, first, guess, entry)) return error;
    if (Status error = close_object(reader)) return error;
    if (fault) return fault;
    for (std::size_t index = 0; index < layout.fields.size(); ++index) {
        const FieldDescriptor<Record>& descriptor = layout.fields[index];
        if ((given & (std::uint32_t{1} << index)) == 0 && descriptor.presence == Presence::required) {
            return missing_field(descriptor.name);
        }
    }
    return std::nullopt;
}

// Array form, with the reader inside the array: just after its "[" when
// `first`, else just after an element (an event's tag). The elements are the
// fields in declaration order, read up to and with the "]". A field that may
// be absent takes its absent value when the elements end before it; any other
// field reports its index, the count of fields before it. Elements beyond the
// last field: after the value, counted, with those read before, once every
// field has read; at once, left to the closing bracket.
template <RecordErrors Errors, class Record>
Status read_array_form(JsonReader& reader, bool first, const RecordLayout<Record>& layout, Record& record) {
    Status fault;
    std::size_t count = 0;
    const auto element = [&] {
        const std::size_t index = count++;
        return read_or_check<Errors>(reader, fault, [&]() -> Status {
            if (index >= layout.fields.size()) return skip_value(reader);
            return layout.fields[index].read(reader, record);
        });
    };
    const std::size_t most = Errors == RecordErrors::at_once ? layout.fields.size() : kEveryElement;
    if (Status error = for_each_element(reader, first, element, most)) return error;
    if (Status error = close_array(reader)) return error;
    if (fault) return fault;
    for (std::size_t index = count; index < layout.fields.size(); ++index) {
        const Presence presence = layout.fields[index].presence;
        if (presence != Presence::optional && presence != Presence::empty_when_absent) {
            return invalid_length(index, short_array_expectation(layout));
        }
    }
    if (count > layout.fields.size()) {
        return invalid_length(count, elements_in_sequence(layout.fields.size()));
    }
    return std::nullopt;
}

// Checks a value of another type than the rule takes, and fails with invalid
// type and `expectation`.
inline Status mismatch(JsonReader& reader, std::string_view expectation) {
    auto value = read_value(reader);
    if (!value.ok()) return std::move(value.error());
    return invalid_type(value.value(), expectation);
}

// A record given as an object or an array, read into `record`; any other
// value fails with invalid type and the record's expectation.
template <RecordErrors Errors, class Record>
Status read_either_form(JsonReader& reader, const RecordLayout<Record>& layout, Record& record) {
    skip_whitespace(reader);
    const std::optional<char> next = peek_byte(reader);
    if (next != '{' && next != '[') return mismatch(reader, record_expectation(layout));
    if (Status error = open_container(reader)) return error;
    if (next == '{') return read_object_form<Errors>(reader, true, layout, record, skip_entry);
    return read_array_form<Errors>(reader, true, layout, record);
}

// The same, with every error placed when they end the read at once: an error
// that has no position yet then lies just after the record or the scalar
// given in its place.
template <RecordErrors Errors, class Record>
Status read_record(JsonReader& reader, const RecordLayout<Record>& layout, Record& record) {
    Status error = read_either_form<Errors>(reader, layout, record);
    if (Errors == RecordErrors::at_once && error) return place(reader, std::move(*error));
    return error;
}

// An array read element by element with `read_element` into `out`; any other
// value, null included, fails with invalid type and "a sequence". The first
// element that fails decides.
template <class Element>
Status read_list(JsonReader& reader, std::vector<Element>& out, Status (*read_element)(JsonReader&, Element&)) {
    skip_whitespace(reader);
    if (peek_byte(reader) != '[') return mismatch(reader, kExpectedSequence);
    if (Status error = open_container(reader)) return error;
    Status fault;
    const auto element = [&] {
        return read_or_check<RecordErrors::after_value>(reader, fault,
                                                        [&] { return read_element(reader, out.emplace_back()); });
    };
    if (Status error = for_each_element(reader, true, element)) return error;
    if (Status error = close_array(reader)) return error;
    return fault;
}

}  // namespace vyr

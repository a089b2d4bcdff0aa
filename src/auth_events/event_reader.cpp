#include "auth_events/event_reader.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "auth_events/event_fields.hpp"
#include "auth_events/json_syntax.hpp"

namespace vyr {

namespace {

constexpr std::string_view kKindKey = "kind";
constexpr std::string_view kEventExpectation = "internally tagged enum AuthEvent";
constexpr std::string_view kTagExpectation = "variant identifier";

// A second tag fails at once, before its colon, placed like any record's own
// error (a "}" right after the key is taken).
Status duplicate_tag(JsonReader& reader) { return place_at_close(reader, duplicate_field(kKindKey), '}'); }

// After the tag: another one is a repeated key; other keys are skipped.
Status entry_after_tag(JsonReader& reader, std::string_view key) {
    if (key == kKindKey) return duplicate_tag(reader);
    return skip_entry(reader, key);
}

// With the reader just after the "{" of an object whose first key is not the
// tag: checks every entry, finds the tag and consumes the "}". The tag may
// stand anywhere; every other entry is read as JSON before any field is
// looked at, so a syntax error anywhere in the object wins over any error
// about the kind's fields.
Result<std::size_t> find_tag(JsonReader& reader) {
    std::optional<std::size_t> kind;
    Status error = for_each_key(reader, true, [&](std::string_view key) -> Status {
        if (key != kKindKey) return skip_entry(reader, key);
        if (kind) return duplicate_tag(reader);
        if (Status error = object_colon(reader)) return error;
        Result<std::size_t> tag = read_event_kind_tag(reader);
        if (!tag.ok()) return std::move(tag.error());
        kind = tag.value();
        return std::nullopt;
    });
    if (error) return std::move(*error);
    if (Status error = close_object(reader)) return std::move(*error);
    if (!kind) return place(reader, missing_field(kKindKey));
    return *kind;
}

// The object form. When the tag comes first, the fields are read as they
// come; otherwise the object is checked whole first and its entries are then
// read again from its start, the tag's entry skipped.
Status read_object_event(JsonReader& reader, AuthEvent& event) {
    if (Status error = open_container(reader)) return error;
    const JsonReader inside = reader;
    std::string scratch;
    JsonReader probe = reader;
    auto first_key = object_next_key(probe, true, scratch);
    if (first_key.ok() && first_key.value() == kKindKey) {
        reader = probe;
        if (Status error = object_colon(reader)) return error;
        Result<std::size_t> tag = read_event_kind_tag(reader);
        if (!tag.ok()) return std::move(tag.error());
        return read_event_entries(reader, tag.value(), false, entry_after_tag, event);
    }
    Result<std::size_t> tag = find_tag(reader);
    if (!tag.ok()) return std::move(tag.error());
    JsonReader again = inside;
    return read_event_entries(again, tag.value(), true, skip_entry, event);
}

// The array form: the tag, then the fields in declaration order.
Status read_array_event(JsonReader& reader, AuthEvent& event) {
    if (Status error = open_container(reader)) return error;
    Result<bool> next = array_has_next(reader, true);
    if (!next.ok()) return std::move(next.error());
    if (!next.value()) {
        if (Status error = close_array(reader)) return error;
        return place(reader, missing_field(kKindKey));
    }
    Result<std::size_t> tag = read_event_kind_tag(reader);
    if (!tag.ok()) return std::move(tag.error());
    return read_event_elements(reader, tag.value(), event);
}

}  // namespace

Status read_auth_event_into(JsonReader& reader, AuthEvent& event) {
    skip_whitespace(reader);
    const std::optional<char> next = peek_byte(reader);
    if (next == '{') return read_object_event(reader, event);
    if (next == '[') return read_array_event(reader, event);
    Result<JsonToken> scalar = read_scalar(reader, kEventExpectation);
    if (!scalar.ok()) return std::move(scalar.error());
    return place(reader, invalid_type(scalar.value(), kEventExpectation));
}

Result<AuthEvent> read_auth_event(JsonReader& reader) {
    AuthEvent event;
    if (Status error = read_auth_event_into(reader, event)) return std::move(*error);
    return event;
}

Result<std::size_t> read_event_kind_tag(JsonReader& reader) {
    skip_whitespace(reader);
    if (peek_byte(reader) != '"') {
        Result<JsonToken> tag = read_scalar(reader, kTagExpectation);
        if (!tag.ok()) return std::move(tag.error());
        return place(reader, invalid_type(tag.value(), kTagExpectation));
    }
    std::string scratch;
    Result<std::string_view> text = read_string_view(reader, scratch);
    if (!text.ok()) return std::move(text.error());
    for (std::size_t kind = 0; kind < kEventKindCount; ++kind) {
        if (kEventKindTags[kind] == text.value()) return kind;
    }
    return place(reader, unknown_event_kind_error(text.value()));
}

ReadError unknown_event_kind_error(std::string_view tag) {
    // The tag reaches a terminal: it must not be able to break or forge lines.
    std::string message = "unknown variant `";
    message += without_control_characters(tag);
    message += "`, expected one of ";
    for (std::size_t kind = 0; kind < kEventKindCount; ++kind) {
        if (kind > 0) message += ", ";
        message += '`';
        message += kEventKindTags[kind];
        message += '`';
    }
    return ReadError{std::move(message), std::nullopt};
}

}  // namespace vyr

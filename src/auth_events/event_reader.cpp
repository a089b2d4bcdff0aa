#include "auth_events/event_reader.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "auth_events/event_fields.hpp"

namespace vyr {

namespace {

constexpr std::string_view kKindKey = "kind";
constexpr std::string_view kEventExpectation = "internally tagged enum AuthEvent";
constexpr std::string_view kTagExpectation = "variant identifier";

Status read_tag(JsonReader& reader, std::optional<std::size_t>& kind) {
    Result<std::size_t> tag = read_event_kind_tag(reader);
    if (!tag.ok()) return std::move(tag.error());
    kind = tag.value();
    return std::nullopt;
}

// The entries of an object up to its "}" (not consumed). The tag may stand
// anywhere; every other entry is read whole first, so a syntax error anywhere
// in the object wins over any error about the kind's fields.
Status read_object_entries(JsonReader& reader, std::optional<std::size_t>& kind,
                           BufferedEntries& entries) {
    for (bool first = true;; first = false) {
        Result<std::optional<std::string>> key = object_next_key(reader, first);
        if (!key.ok()) return std::move(key.error());
        if (!key.value()) return std::nullopt;
        std::string& key_text = *key.value();
        // A second tag fails at once, before its colon, placed like any
        // record's own error (a "}" right after the key is taken).
        if (key_text == kKindKey && kind) {
            return place_at_close(reader, duplicate_field(kKindKey), '}');
        }
        if (Status error = object_colon(reader)) return error;
        if (key_text == kKindKey) {
            if (Status error = read_tag(reader, kind)) return error;
            continue;
        }
        Result<BufferedValue> value = read_value(reader);
        if (!value.ok()) return std::move(value.error());
        entries.push_back(BufferedEntry{std::move(key_text), std::move(value.value())});
    }
}

// The tag and the elements after it, up to the array's "]" (not consumed);
// an empty array leaves `kind` unset.
Status read_array_elements(JsonReader& reader, std::optional<std::size_t>& kind,
                           BufferedArray& elements) {
    for (bool first = true;; first = false) {
        Result<bool> next = array_has_next(reader, first);
        if (!next.ok()) return std::move(next.error());
        if (!next.value()) return std::nullopt;
        if (first) {
            if (Status error = read_tag(reader, kind)) return error;
            continue;
        }
        Result<BufferedValue> value = read_value(reader);
        if (!value.ok()) return std::move(value.error());
        elements.push_back(std::move(value.value()));
    }
}

// An event in brackets: its tag and buffered fields are read up to the closing
// bracket first, then the fields are converted.
template <class Buffered>
Result<AuthEvent> read_bracketed_event(
    JsonReader& reader,
    Status (*read_inside)(JsonReader&, std::optional<std::size_t>& kind, Buffered&),
    Status (*close)(JsonReader&), Result<AuthEvent> (*read_fields)(std::size_t, const Buffered&)) {
    if (Status error = open_container(reader)) return std::move(*error);
    std::optional<std::size_t> kind;
    Buffered buffered;
    if (Status error = read_inside(reader, kind, buffered)) {
        release_level(reader);
        return std::move(*error);
    }
    if (Status error = close(reader)) return std::move(*error);
    if (!kind) return place(reader, missing_field(kKindKey));
    return read_fields(*kind, buffered);
}

}  // namespace

Result<AuthEvent> read_auth_event(JsonReader& reader) {
    skip_whitespace(reader);
    const std::optional<char> next = peek_byte(reader);
    if (next == '{') {
        return read_bracketed_event(reader, read_object_entries, close_object, read_event_entries);
    }
    if (next == '[') {
        return read_bracketed_event(reader, read_array_elements, close_array, read_event_elements);
    }
    Result<BufferedValue> scalar = read_scalar(reader, kEventExpectation);
    if (!scalar.ok()) return std::move(scalar.error());
    return place(reader, invalid_type(scalar.value(), kEventExpectation));
}

Result<std::size_t> read_event_kind_tag(JsonReader& reader) {
    Result<BufferedValue> tag = read_scalar(reader, kTagExpectation);
    if (!tag.ok()) return std::move(tag.error());
    const auto* text = std::get_if<std::string>(&tag.value().data);
    if (text == nullptr) return place(reader, invalid_type(tag.value(), kTagExpectation));
    for (std::size_t kind = 0; kind < kEventKindCount; ++kind) {
        if (kEventKindTags[kind] == *text) return kind;
    }
    return place(reader, unknown_event_kind_error(*text));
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

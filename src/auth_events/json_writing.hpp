#pragma once
// Field writers shared by every record that is turned into a JSON value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth_events/json_value.hpp"
#include "auth_events/version_ref.hpp"

namespace vyr {

// An unsigned integer; also takes the 32-bit fields, which JsonValue alone finds ambiguous.
JsonValue unsigned_value(std::uint64_t value);
// An array of strings in list order.
JsonValue text_array(const std::vector<std::string>& list);
// [id, version].
JsonValue version_ref_value(const VersionRef& ref);
// The number, or null when it is not finite.
JsonValue float_value(double value);
// The text, or null when absent.
JsonValue text_or_null(const std::optional<std::string>& text);
// Sets `key` only when the text is present.
void set_if_present(JsonObject& object, std::string_view key, const std::optional<std::string>& text);

// A JSON object value built from members handed over one at a time. Record
// writers written against these calls also serve the canonical text writer,
// which takes the same calls and writes the text without building the value.
struct ObjectBuilder {
    JsonObject built;

    void text(std::string_view key, std::string_view value);
    void texts(std::string_view key, const std::vector<std::string>& list);
    void value(std::string_view key, JsonValue value);
    // A member whose value is the object of the members that `fill` hands over.
    template <class Fill>
    void nested(std::string_view key, Fill&& fill) {
        ObjectBuilder inner;
        fill(inner);
        value(key, std::move(inner.built));
    }
};

// Hands `out` the member only when the text is present.
template <class ObjectWriter>
void text_if_present(ObjectWriter& out, std::string_view key, const std::optional<std::string>& text) {
    if (text) out.text(key, *text);
}

}  // namespace vyr

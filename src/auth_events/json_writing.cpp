/*
 * Builds JsonValue trees from record fields: the free functions each make one value or set one
 * member, and ObjectBuilder gathers members in a map, where a repeated key keeps the last value
 * handed over.
 */
#include "auth_events/json_writing.hpp"

#include <cmath>
#include <utility>

namespace vyr {

JsonValue unsigned_value(std::uint64_t value) { return value; }

JsonValue text_array(const std::vector<std::string>& list) {
    JsonArray array;
    array.reserve(list.size());
    for (const std::string& text : list) {
        array.emplace_back(text);
    }
    return array;
}

JsonValue version_ref_value(const VersionRef& ref) {
    // Built in place: a braced list would copy the id a second time.
    JsonArray array;
    array.reserve(2);
    array.emplace_back(ref.id);
    array.push_back(unsigned_value(ref.version));
    return array;
}

JsonValue float_value(double value) {
    // JSON has no notation for NaN or infinity. A finite whole number such as 3.0 stays a double
    // and does not become an integer.
    if (!std::isfinite(value)) {
        return nullptr;
    }
    return value;
}

JsonValue text_or_null(const std::optional<std::string>& text) {
    if (!text) {
        return nullptr;
    }
    return *text;
}

void set_if_present(JsonObject& object, std::string_view key, const std::optional<std::string>& text) {
    // Absent text leaves the object untouched, so a value already under the key survives.
    if (text) {
        object.insert_or_assign(std::string(key), JsonValue(*text));
    }
}

void ObjectBuilder::text(std::string_view key, std::string_view value) {
    // Key and text are copied, so the views need only outlive the call.
    built.insert_or_assign(std::string(key), JsonValue(std::string(value)));
}

void ObjectBuilder::texts(std::string_view key, const std::vector<std::string>& list) {
    built.insert_or_assign(std::string(key), text_array(list));
}

void ObjectBuilder::value(std::string_view key, JsonValue value) {
    // Moving spares a copy of the whole subtree that nested() hands over.
    built.insert_or_assign(std::string(key), std::move(value));
}

}  // namespace vyr

#pragma once
// The generic JSON value that every writer of the system builds and that the
// canonical text is taken from.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vyr {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
// std::string orders its bytes as unsigned chars, so the map iterates keys in
// byte order; assigning a key again replaces its value.
using JsonObject = std::map<std::string, JsonValue>;

struct JsonValue {
    // int64_t holds negative integers only; non-negative integers are uint64_t.
    // A double that is not finite is written as null by the canonical writer.
    using Storage =
        std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject>;
    Storage data;

    JsonValue() : data(nullptr) {}
    JsonValue(std::nullptr_t) : data(nullptr) {}
    JsonValue(bool b) : data(b) {}
    JsonValue(std::uint64_t u) : data(u) {}
    JsonValue(std::int64_t i) : data(i) {}
    JsonValue(double d) : data(d) {}
    JsonValue(std::string s) : data(std::move(s)) {}
    JsonValue(const char* s) : data(std::string(s)) {}
    JsonValue(JsonArray a) : data(std::move(a)) {}
    JsonValue(JsonObject o) : data(std::move(o)) {}
};

}  // namespace vyr

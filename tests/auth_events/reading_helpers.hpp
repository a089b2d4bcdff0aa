#pragma once
// Helpers of the tests of the readers that work on buffered values.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "auth_events/json_reader.hpp"

namespace vyr {

// Test input as a buffered value, read by the shared JSON reader.
inline BufferedValue buffered(std::string_view text) {
    JsonReader reader{.input = text};
    Result<BufferedValue> value = read_value(reader);
    EXPECT_TRUE(value.ok()) << text;
    return value.ok() ? value.value() : BufferedValue{};
}

// The message of a failed read, which must carry no position: the reader of
// the enclosing array places it.
template <class T>
std::string unplaced_error(const Result<T>& result) {
    if (result.ok()) return "(no error)";
    EXPECT_FALSE(result.error().position.has_value());
    return result.error().message;
}

}  // namespace vyr

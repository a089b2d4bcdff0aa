#pragma once
// Helpers of the tests of the readers that read one value straight from the text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "auth_events/json_syntax.hpp"

namespace vyr {

// Test input read as one value by `read`, which must consume all of it when
// it succeeds.
template <class T>
Result<T> read_whole(std::string_view text, Status (*read)(JsonReader&, T&)) {
    JsonReader reader{.input = text};
    T value{};
    if (Status error = read(reader, value)) return std::move(*error);
    skip_whitespace(reader);
    EXPECT_EQ(reader.pos, text.size()) << text;
    return value;
}

// The message of a failed read, which must carry no position: the reader of
// the enclosing array places it.
template <class T>
std::string unplaced_error(const Result<T>& result) {
    if (result.ok()) return "(no error)";
    EXPECT_FALSE(result.error().position.has_value()) << result.error().message;
    return result.error().message;
}

}  // namespace vyr

/*
 * Checks the error builders and the functions that turn a byte offset or a JsonToken into words.
 * position_at maps an offset to line and column, place gives the reader's position to an error
 * that has none, and describe_value words the found value for the type and value errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "auth_events/json_reader.hpp"

namespace vyr {
namespace {

TEST(JsonReaderErrors, PositionsCountLineFeedsAndBytesSinceTheLast) {
    const std::string input = "ab\ncd\r\n\xC3\xA9x";
    struct Case {
        std::size_t point;
        std::size_t line;
        std::size_t column;
    };
    // Offset 6 is the second line feed: c, d and the carriage return before it give column 3. The
    // accented letter takes two bytes, so the end of the text, offset 10, is column 3 as well, and
    // 99 is treated as the end.
    const Case cases[] = {
        {0, 1, 0}, {2, 1, 2}, {3, 2, 0}, {6, 2, 3}, {7, 3, 0}, {10, 3, 3}, {99, 3, 3},
    };
    for (const auto& c : cases) {
        const TextPosition position = position_at(input, c.point);
        EXPECT_EQ(position.line, c.line) << c.point;
        EXPECT_EQ(position.column, c.column) << c.point;
    }
}

TEST(JsonReaderErrors, PlaceKeepsAnExistingPosition) {
    JsonReader reader{"[1,\n2]"};
    // Offset 5 lies after the 2, one byte into the second line.
    reader.pos = 5;
    EXPECT_EQ(error_text(place(reader, missing_field("a"))), "missing field `a` at line 2 column 1");
    EXPECT_EQ(error_text(place(reader, error_at(reader, 1, "x"))), "x at line 1 column 1");
}

TEST(JsonReaderErrors, Templates) {
    EXPECT_EQ(invalid_type(JsonToken{nullptr}, "u64").message, "invalid type: null, expected u64");
    EXPECT_EQ(invalid_value(JsonToken{std::int64_t{-1}}, "u64").message, "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(invalid_length(0, "a tuple of size 2").message, "invalid length 0, expected a tuple of size 2");
    EXPECT_EQ(missing_field("at_ms").message, "missing field `at_ms`");
    EXPECT_EQ(duplicate_field("kind").message, "duplicate field `kind`");
    EXPECT_FALSE(missing_field("at_ms").position.has_value());
    EXPECT_EQ(elements_in_sequence(1), "1 element in sequence");
    EXPECT_EQ(elements_in_sequence(2), "2 elements in sequence");
    EXPECT_EQ(elements_in_sequence(12), "12 elements in sequence");
}

TEST(JsonReaderDescriptions, EveryForm) {
    struct Case {
        JsonToken value;
        const char* description;
    };
    // Floating-point values keep a point, so 1.0 cannot be mistaken for the integer 1. The lowest
    // std::int64_t is written as a difference because 9223372036854775808 does not fit a signed
    // 64-bit literal.
    const Case cases[] = {
        {{nullptr}, "null"},
        {{true}, "boolean `true`"},
        {{false}, "boolean `false`"},
        {{std::uint64_t{5}}, "integer `5`"},
        {{std::uint64_t{18446744073709551615ull}}, "integer `18446744073709551615`"},
        {{std::int64_t{-9223372036854775807ll - 1}}, "integer `-9223372036854775808`"},
        {{1.0}, "floating point `1.0`"},
        {{100.0}, "floating point `100.0`"},
        {{-0.0}, "floating point `-0.0`"},
        {{1.5}, "floating point `1.5`"},
        {{std::string("abc")}, "string \"abc\""},
        {{SequenceStart{}}, "sequence"},
        {{MapStart{}}, "map"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_value(c.value), c.description);
}

TEST(JsonReaderDescriptions, StringsAreEscapedForDisplay) {
    struct Case {
        std::string text;
        const char* description;
    };
    // Double quote, backslash and control characters are escaped, U+0085 among them, with hex
    // digits that have no leading zeros; the single quote, the slash and printable characters
    // outside ASCII stay as they are.
    const Case cases[] = {
        {"a\"b\\c", R"(string "a\"b\\c")"},
        {"\t\n\r", R"(string "\t\n\r")"},
        {std::string(1, '\0'), R"(string "\0")"},
        {"\x01\x1F\x7F", R"(string "\u{1}\u{1f}\u{7f}")"},
        {"\xC2\x85", R"(string "\u{85}")"},
        {"'/", R"(string "'/")"},
        {"\xE2\x80\x94 \xE2\x89\xA0 \xF0\x9F\x98\x80", "string \"\xE2\x80\x94 \xE2\x89\xA0 \xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_value(JsonToken{c.text}), c.description);
}

}  // namespace
}  // namespace vyr

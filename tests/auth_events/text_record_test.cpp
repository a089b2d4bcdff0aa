/*
 * Exercises read_text_record, which fills a record through a run-time table of key names and
 * pointers to the target fields. read_sample builds that table over a fresh Sample, runs the
 * reader once and returns the record, the error text and the final position. The tests cover the
 * object and array forms, optional and unknown fields, and the exact wording and column of each
 * listed error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "auth_events/text_record.hpp"

namespace vyr {
namespace {

struct Sample {
    // The optional type is what lets this field be missing or null; the table in read_sample
    // carries no separate flag for it.
    std::optional<std::int64_t> id;
    std::string name;
    std::uint64_t count = 0;
};

struct Outcome {
    Sample sample;
    std::string error;  // empty when the record read
    std::size_t pos = 0;
};

// Each call starts from a fresh Outcome, so no value can leak from one input into the next. Text
// after the record is not looked at.
Outcome read_sample(std::string_view text) {
    Outcome outcome;
    JsonReader reader{text};
    // The entries point into the local outcome, so the table is built anew for each call and used
    // before the return. Their order sets the element order of the array form and decides which
    // missing field is reported first.
    const TextField fields[] = {
        {"id", &outcome.sample.id},
        {"name", &outcome.sample.name},
        {"count", &outcome.sample.count},
    };
    // The name "Sample" reappears in messages such as "expected struct Sample with 3 elements",
    // where 3 is the number of table entries.
    if (Status error = read_text_record(reader, fields, "Sample")) outcome.error = error_text(*error);
    outcome.pos = reader.pos;
    return outcome;
}

TEST(TextRecord, ObjectAndArrayFormsReadTheSameRecord) {
    const Outcome object = read_sample(R"({"count": 3, "name": "n", "id": -4})");
    ASSERT_EQ(object.error, "");
    EXPECT_EQ(object.sample.id, -4);
    EXPECT_EQ(object.sample.name, "n");
    EXPECT_EQ(object.sample.count, 3u);
    // The array carries no names, so -4, "n" and 3 go to id, name and count by the order of the
    // table.
    const Outcome array = read_sample(R"( [-4, "n", 3] )");
    ASSERT_EQ(array.error, "");
    EXPECT_EQ(array.sample.id, -4);
    EXPECT_EQ(array.sample.name, "n");
    EXPECT_EQ(array.sample.count, 3u);
    // Index 12 is the closing bracket; the blank at index 13 stays unread.
    EXPECT_EQ(array.pos, 13u);  // just after the closing bracket
}

TEST(TextRecord, OptionalFieldMayBeAbsentOrNullInTheObjectForm) {
    const Outcome absent = read_sample(R"({"name": "n", "count": 0})");
    ASSERT_EQ(absent.error, "");
    EXPECT_FALSE(absent.sample.id.has_value());
    const Outcome null = read_sample(R"({"id": null, "name": "n", "count": 0})");
    ASSERT_EQ(null.error, "");
    EXPECT_FALSE(null.sample.id.has_value());
    // Null is accepted as the element for id, but the element itself may not be dropped.
    EXPECT_EQ(read_sample(R"([null, "n", 0])").error, "");
}

TEST(TextRecord, UnknownAndCaseDifferingKeysAreSkipped) {
    const Outcome outcome =
        read_sample(R"({"x": {"y": [1, {"z": null}]}, "x": 1, "n\u0061me": "n", "Count": 1, "count": 2})");
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.sample.name, "n");
    EXPECT_EQ(outcome.sample.count, 2u);
    // A skipped value is still held to the JSON syntax.
    EXPECT_EQ(read_sample(R"({"x": [1,], "name": "n", "count": 2})").error,
              "trailing comma at line 1 column 10");
}

TEST(TextRecord, Errors) {
    struct Case {
        const char* input;
        const char* error;
    };
    // Columns are part of the contract. For the number 9223372036854775808, one above the signed
    // maximum, 7 characters come before its 19 digits, so the error stands at column 26.
    const Case cases[] = {
        // A repeated key fails before its value is read, even a broken one.
        {R"({"name": "a", "name" : tru)", "duplicate field `name` at line 1 column 21"},
        {R"({"id": null, "id": 1})", "duplicate field `id` at line 1 column 17"},
        // The first missing field in field order, after the closing brace.
        {R"({"x": 1 } )", "missing field `name` at line 1 column 9"},
        {R"({"name": "a"})", "missing field `count` at line 1 column 13"},
        // Scalars are placed after them, containers before their bracket.
        {R"({"name": 5})", "invalid type: integer `5`, expected a string at line 1 column 10"},
        {R"({"name": {"a": 1}})", "invalid type: map, expected a string at line 1 column 9"},
        {R"({"count": -1})", "invalid value: integer `-1`, expected u64 at line 1 column 12"},
        {R"({"count": 1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 13"},
        {R"({"id": 9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 26"},
        {R"({"id": [1]})", "invalid type: sequence, expected i64 at line 1 column 7"},
        // The array form needs every field, the optional one too.
        {"[]", "invalid length 0, expected struct Sample with 3 elements at line 1 column 2"},
        {R"([null, "n"  ])", "invalid length 2, expected struct Sample with 3 elements at line 1 column 13"},
        {R"([1, "n", 2, 3])", "trailing characters at line 1 column 13"},
        {R"([1, "n", 2, ])", "trailing comma at line 1 column 13"},
        {R"([1, "n", 2)", "EOF while parsing a list at line 1 column 10"},
        {R"([1 "n", 2])", "expected `,` or `]` at line 1 column 4"},
        // Neither an object nor an array.
        {R"("x")", R"(invalid type: string "x", expected struct Sample at line 1 column 3)"},
        {"  true", "invalid type: boolean `true`, expected struct Sample at line 1 column 6"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"x", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_sample(c.input).error, c.error) << c.input;
}

}  // namespace
}  // namespace vyr

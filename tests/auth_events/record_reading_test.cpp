/*
 * Runs read_record in its at_once mode over small JSON texts and checks the record, the error text
 * and where the reader stops. A three-field Sample is described by a compile-time layout;
 * read_sample reads one text through it and packs the result into an Outcome for the tests to
 * compare. The error table pins both wording and position, so a change in how far the reader
 * advances before failing breaks it. The last test checks the expectation texts by themselves,
 * without reading anything.
 */
#include "auth_events/record_reading.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vyr {
namespace {

struct Sample {
    // Optional, so that an absent or null id can be told from the number 0.
    std::optional<std::int64_t> id;
    std::string name;
    std::uint64_t count = 0;
};

// Read as a package record: an optional signed integer, a text and an
// unsigned integer, every error placed at once.
constexpr FieldDescriptor<Sample> kSampleFields[] = {
    field<&Sample::id, read_placed_optional_i64>("id", Presence::given_in_array),
    field<&Sample::name, read_placed_text>("name", Presence::required),
    field<&Sample::count, read_placed_u64>("count", Presence::required),
};
// The field order matters twice: it is the element order of the array form and the order in which
// missing fields are looked for. The name and the count of fields end up in messages such as
// "struct Sample with 3 elements".
constexpr RecordLayout kSampleLayout{RecordNaming::structure, "Sample", kSampleFields};

struct Outcome {
    Sample sample;
    std::string error;  // empty when the record read
    std::size_t pos = 0;
};

// Reads one record from the start of the text and does not ask for the end of the input, so text
// after the record is left to the caller. The position is stored after a failure as well as after
// a success.
Outcome read_sample(std::string_view text) {
    Outcome outcome;
    JsonReader reader{text};
    if (Status error = read_record<RecordErrors::at_once>(reader, kSampleLayout, outcome.sample)) {
        outcome.error = error_text(*error);
    }
    outcome.pos = reader.pos;
    return outcome;
}

TEST(ReadRecordAtOnce, ObjectAndArrayFormsReadTheSameRecord) {
    // The keys stand in another order than the layout, so the values must be matched by name; the
    // array below relies on position alone.
    const Outcome object = read_sample(R"({"count": 3, "name": "n", "id": -4})");
    // ASSERT rather than EXPECT: after a failed read, comparing the fields would only add noise.
    ASSERT_EQ(object.error, "");
    EXPECT_EQ(object.sample.id, -4);
    EXPECT_EQ(object.sample.name, "n");
    EXPECT_EQ(object.sample.count, 3u);
    const Outcome array = read_sample(R"( [-4, "n", 3] )");
    ASSERT_EQ(array.error, "");
    EXPECT_EQ(array.sample.id, -4);
    EXPECT_EQ(array.sample.name, "n");
    EXPECT_EQ(array.sample.count, 3u);
    // The text has 14 characters: the leading blank is index 0 and the closing bracket index 12.
    // Position 13 therefore shows that the last blank was not consumed.
    EXPECT_EQ(array.pos, 13u);  // just after the closing bracket
}

TEST(ReadRecordAtOnce, OptionalFieldMayBeAbsentOrNullInTheObjectForm) {
    const Outcome absent = read_sample(R"({"name": "n", "count": 0})");
    ASSERT_EQ(absent.error, "");
    EXPECT_FALSE(absent.sample.id.has_value());
    const Outcome null = read_sample(R"({"id": null, "name": "n", "count": 0})");
    ASSERT_EQ(null.error, "");
    EXPECT_FALSE(null.sample.id.has_value());
    // In the array form null has to hold the place of id, or the later elements would shift by
    // one.
    EXPECT_EQ(read_sample(R"([null, "n", 0])").error, "");
}

TEST(ReadRecordAtOnce, UnknownAndCaseDifferingKeysAreSkipped) {
    const Outcome outcome =
        read_sample(R"({"x": {"y": [1, {"z": null}]}, "x": 1, "n\u0061me": "n", "Count": 1, "count": 2})");
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.sample.name, "n");
    EXPECT_EQ(outcome.sample.count, 2u);
    // A skipped value is still held to the JSON syntax.
    EXPECT_EQ(read_sample(R"({"x": [1,], "name": "n", "count": 2})").error, "trailing comma at line 1 column 10");
}

TEST(ReadRecordAtOnce, Errors) {
    struct Case {
        const char* input;
        const char* error;
    };
    // Columns count the characters consumed. In the first case the repeated key ends at column 20
    // and the blank after it is skipped too, which gives 21; in the second the colon follows
    // directly, so the column stays at 17.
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

// The expectations are built from the record's name and its count of fields.
TEST(RecordExpectation, NamesTheRecordAndCountsItsFields) {
    struct Case {
        RecordNaming naming;
        const char* name;
        std::size_t fields;
        const char* expectation;
        // The text used when an array ends before every field has been filled.
        const char* short_array;
    };
    const Case cases[] = {
        {RecordNaming::structure, "FeatureAttribution", 3, "struct FeatureAttribution",
         "struct FeatureAttribution with 3 elements"},
        {RecordNaming::structure, "EventSignatureRecordDto", 10, "struct EventSignatureRecordDto",
         "struct EventSignatureRecordDto with 10 elements"},
        {RecordNaming::struct_variant, "AuthEvent::Grant", 8, "struct variant AuthEvent::Grant",
         "struct variant AuthEvent::Grant with 8 elements"},
        {RecordNaming::tuple, "", 2, "a tuple of size 2", "a tuple of size 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record_expectation(c.naming, c.name, c.fields), c.expectation) << c.name;
        // A tuple's expectation already holds its size, so both texts are the same for it; the
        // named kinds gain "with N elements" only here.
        EXPECT_EQ(short_array_expectation(c.naming, c.name, c.fields), c.short_array) << c.name;
    }
}

}  // namespace
}  // namespace vyr

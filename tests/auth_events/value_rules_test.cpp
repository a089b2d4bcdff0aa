/*
 * Checks the rules that turn JSON into typed values, along with the messages they give for wrong
 * input. Scalar rules take a token that parse has already read, while the list and version
 * reference rules read straight from the text through read_whole. The two rule_error overloads
 * hide that difference: the type of the rule passed in picks the overload. Both also demand that
 * the error carries no position, as placing it is left to the caller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "auth_events/reading_helpers.hpp"
#include "auth_events/value_rules.hpp"

namespace vyr {
namespace {

// Reads one token for the scalar rules. Input that is not valid JSON marks the test as failed.
JsonToken parse(std::string_view text) {
    JsonReader reader{text};
    auto value = read_value(reader);
    EXPECT_TRUE(value.ok()) << text;
    // The null token lets the test go on after a failed parse instead of asking a failed result
    // for its value.
    return value.ok() ? value.value() : JsonToken{nullptr};
}

template <class T>
std::string rule_error(Result<T> (*rule)(JsonToken), std::string_view text) {
    // The text is parsed first, so the message can only come from the rule and not from the JSON
    // syntax.
    auto result = rule(parse(text));
    // A placeholder no rule produces, so wrongly accepted input shows up as a plain mismatch.
    if (result.ok()) return "(accepted)";
    EXPECT_FALSE(result.error().position.has_value()) << text;
    return result.error().message;
}

// The same for a rule that reads its value straight from the text.
template <class T>
std::string rule_error(Status (*rule)(JsonReader&, T&), std::string_view text) {
    // read_whole checks that the input was used up only when the read succeeds; a failing rule may
    // stop midway.
    return unplaced_error(read_whole(text, rule));
}

struct Case {
    const char* input;
    const char* error;
};

TEST(ValueRules, Texts) {
    EXPECT_EQ(to_text(parse(R"("a\u00e9")")).value(), "a\xC3\xA9");
    EXPECT_EQ(rule_error(to_text, "5"), "invalid type: integer `5`, expected a string");
    EXPECT_EQ(rule_error(to_text, "null"), "invalid type: null, expected a string");
    EXPECT_FALSE(to_optional_text(parse("null")).value().has_value());
    EXPECT_EQ(*to_optional_text(parse(R"("")")).value(), "");
    EXPECT_EQ(rule_error(to_optional_text, "true"), "invalid type: boolean `true`, expected a string");
}

TEST(ValueRules, UnsignedIntegers) {
    EXPECT_EQ(to_u64(parse("18446744073709551615")).value(), 18446744073709551615ull);
    EXPECT_EQ(to_u32(parse("4294967295")).value(), 4294967295u);
    // The type is settled by the number's spelling before the rule sees it: "1.0", "1e2" and "-0"
    // are floating point even though their values are whole. 18446744073709551616 is one above the
    // unsigned 64-bit maximum and also becomes a double, which is why its message shows
    // 1.8446744073709552e+19.
    const Case u64_cases[] = {
        {"1.0", "invalid type: floating point `1.0`, expected u64"},
        {"-0", "invalid type: floating point `-0.0`, expected u64"},
        {"-1", "invalid value: integer `-1`, expected u64"},
        {"18446744073709551616", "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        {"1e2", "invalid type: floating point `100.0`, expected u64"},
        {R"("5")", R"(invalid type: string "5", expected u64)"},
        {"[]", "invalid type: sequence, expected u64"},
    };
    for (const auto& c : u64_cases) EXPECT_EQ(rule_error(to_u64, c.input), c.error) << c.input;
    // 4294967296 still fits the token's 64-bit integer, so it is an invalid value, not an invalid
    // type.
    const Case u32_cases[] = {
        {"4294967296", "invalid value: integer `4294967296`, expected u32"},
        {"-7", "invalid value: integer `-7`, expected u32"},
        {"2.0", "invalid type: floating point `2.0`, expected u32"},
        {"{}", "invalid type: map, expected u32"},
    };
    for (const auto& c : u32_cases) EXPECT_EQ(rule_error(to_u32, c.input), c.error) << c.input;
}

TEST(ValueRules, FloatsAcceptEveryNumber) {
    EXPECT_EQ(to_f64(parse("1")).value(), 1.0);
    EXPECT_EQ(to_f64(parse("-3")).value(), -3.0);
    EXPECT_EQ(to_f64(parse("0.5")).value(), 0.5);
    // 2^64 - 1 has no exact double; the nearest is 2^64, so the expected value is one higher than
    // the input.
    EXPECT_EQ(to_f64(parse("18446744073709551615")).value(), 18446744073709551616.0);
    EXPECT_EQ(rule_error(to_f64, R"("1")"), R"(invalid type: string "1", expected f64)");
    EXPECT_EQ(rule_error(to_f64, "null"), "invalid type: null, expected f64");
}

TEST(ValueRules, Booleans) {
    EXPECT_TRUE(to_bool(parse("true")).value());
    EXPECT_FALSE(to_bool(parse("false")).value());
    EXPECT_EQ(rule_error(to_bool, R"("true")"), R"(invalid type: string "true", expected a boolean)");
}

TEST(ValueRules, TextLists) {
    EXPECT_EQ(read_whole(R"(["a", "b"])", read_text_list).value(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(read_whole("[]", read_text_list).value().empty());
    EXPECT_EQ(rule_error(read_text_list, "null"), "invalid type: null, expected a sequence");
    EXPECT_EQ(rule_error(read_text_list, R"({"a": "b"})"), "invalid type: map, expected a sequence");
    // Elements are converted in order, so the 2 is reported and the null after it is never
    // reached.
    EXPECT_EQ(rule_error(read_text_list, R"(["a", 2, null])"), "invalid type: integer `2`, expected a string");
}

TEST(ValueRules, VersionReferences) {
    EXPECT_EQ(read_whole(R"(["m", 4294967295])", read_version_ref).value(), (VersionRef{"m", 4294967295u}));
    // Too few elements and too many give different wording: a short array expects "a tuple of size
    // 2", a long one "2 elements in sequence".
    const Case cases[] = {
        {R"({"id": "m"})", "invalid type: map, expected a tuple of size 2"},
        {R"("m")", R"(invalid type: string "m", expected a tuple of size 2)"},
        {"[]", "invalid length 0, expected a tuple of size 2"},
        {R"(["m"])", "invalid length 1, expected a tuple of size 2"},
        {R"(["m", 1, 2])", "invalid length 3, expected 2 elements in sequence"},
        // Each element is converted before the surplus is noticed.
        {R"([1, 1, 2])", "invalid type: integer `1`, expected a string"},
        {R"(["m", -1, 2])", "invalid value: integer `-1`, expected u32"},
        {R"(["m", 4294967296])", "invalid value: integer `4294967296`, expected u32"},
    };
    for (const auto& c : cases) EXPECT_EQ(rule_error(read_version_ref, c.input), c.error) << c.input;
}

TEST(ValueRules, OptionalSignedIntegers) {
    EXPECT_FALSE(to_optional_i64(parse("null")).value().has_value());
    EXPECT_EQ(*to_optional_i64(parse("-1")).value(), -1);
    // The largest signed 64-bit value passes; the first case below is one higher and must be
    // refused, not wrapped to a negative number.
    EXPECT_EQ(*to_optional_i64(parse("9223372036854775807")).value(), 9223372036854775807ll);
    const Case cases[] = {
        {"9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64"},
        {"1.5", "invalid type: floating point `1.5`, expected i64"},
        {R"("1")", R"(invalid type: string "1", expected i64)"},
    };
    for (const auto& c : cases) EXPECT_EQ(rule_error(to_optional_i64, c.input), c.error) << c.input;
}

}  // namespace
}  // namespace vyr

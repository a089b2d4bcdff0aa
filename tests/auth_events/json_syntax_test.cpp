/*
 * Checks the JSON layer in two ways: whole documents go through read_document, which reduces a
 * text to one token or one error, and single steps are called as a caller would to walk a
 * container itself. Those steps go in a fixed order: open_container, then object_next_key with
 * object_colon, or array_has_next, before each value, then close_object or close_array. Position
 * and remaining depth live in the JsonReader passed along, so several tests end by looking at
 * them. The last two tests run over the files of JSONTestSuite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "auth_events/json_syntax.hpp"

namespace vyr {
namespace {

// Reads the input as one whole document: a value, then only whitespace.
Result<JsonToken> read_document(std::string_view input) {
    JsonReader reader{input};
    auto value = read_value(reader);
    if (!value.ok()) return value;
    if (Status error = read_end(reader)) return *error;
    return value;
}

std::string document_error(std::string_view input) {
    auto result = read_document(input);
    if (result.ok()) return "(read)";
    return error_text(result.error());
}

struct ErrorCase {
    std::string input;
    const char* error;
};

TEST(JsonSyntax, StructureErrorsPointJustAfterTheByteLookedAt) {
    // The column counts the bytes up to and including the one that broke the rule: in [1 2] that
    // is the 2, the fourth byte. At the end of the input there is no such byte, so [1 gives column
    // 2, its length. A byte order mark is not whitespace and fails at its first byte.
    const ErrorCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"\n", "EOF while parsing a value at line 2 column 0"},
        {"\n  x", "expected value at line 2 column 3"},
        {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
        {"[]x", "trailing characters at line 1 column 3"},
        {"[] \n ]", "trailing characters at line 2 column 2"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[,1]", "expected value at line 1 column 2"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\":1,,}", "key must be a string at line 1 column 8"},
        {"]", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(document_error(c.input), c.error) << c.input;
}

TEST(JsonSyntax, LiteralAndNumberErrorsPointAfterTheBreakingByte) {
    // A number ends at the first byte that cannot continue it, so in 1x the x is left over as
    // trailing characters. After a minus, point or e a digit is due, and then the wrong byte is
    // itself the fault. In 1e99999999999 the tenth exponent digit is byte 12, where the exponent
    // passes 2147483647.
    const ErrorCase cases[] = {
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"trUe", "expected ident at line 1 column 3"},
        {"fals", "EOF while parsing a value at line 1 column 4"},
        {"01", "invalid number at line 1 column 2"},
        {"-01", "invalid number at line 1 column 3"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"1e+x", "invalid number at line 1 column 4"},
        {"1x", "trailing characters at line 1 column 2"},
        {"+1", "expected value at line 1 column 1"},
        {".5", "expected value at line 1 column 1"},
        // Out of range: just after the number, or after the exponent digit
        // that no longer fits in 32 bits.
        {"1e309", "number out of range at line 1 column 5"},
        {"[10e308]", "number out of range at line 1 column 7"},
        {"1e99999999999", "number out of range at line 1 column 12"},
        {"-1e2147483648", "number out of range at line 1 column 13"},
    };
    for (const auto& c : cases) EXPECT_EQ(document_error(c.input), c.error) << c.input;
}

TEST(JsonSyntax, StringErrors) {
    const ErrorCase cases[] = {
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"ab\\", "EOF while parsing a string at line 1 column 4"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        // The hex digits are read one at a time: the first byte that is none
        // is the fault, even when fewer than four bytes are left.
        {"\"\\u12x4\"", "invalid escape at line 1 column 6"},
        {"\"\\u12\"", "invalid escape at line 1 column 6"},
        {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
        {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\uD800\\uD800\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\uD800", "EOF while parsing a string at line 1 column 7"},
        {"\"\\uD800\\", "EOF while parsing a string at line 1 column 8"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {std::string("\"\0\"", 3),
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
        {"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
        {"\"ab\xC3\"", "invalid unicode code point at line 1 column 5"},
        {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
        // A fault found before the closing quote wins over bad UTF-8.
        {"\"\xFF\\x\"", "invalid escape at line 1 column 4"},
        {"\"\xFF", "EOF while parsing a string at line 1 column 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(document_error(c.input), c.error) << c.input;
}

TEST(JsonSyntax, FilesNestAtMost127Deep) {
    const std::string deepest = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(read_document(deepest).ok());
    const std::string too_deep = std::string(128, '[') + std::string(128, ']');
    EXPECT_EQ(document_error(too_deep), "recursion limit exceeded at line 1 column 128");
    // Objects and arrays share one count: the brace is level 1, so the 127th square bracket is
    // level 128, at column 5 + 127 = 132.
    const std::string objects = "{\"a\":" + std::string(127, '[');
    EXPECT_EQ(document_error(objects), "recursion limit exceeded at line 1 column 132");
}

TEST(JsonSyntax, ClosingGivesTheLevelBack) {
    std::string siblings = "[";
    // Each element opens two levels and closes them. Were they not given back, the outer bracket
    // and 63 elements would use up the 127 levels and the 64th element would fail.
    for (int i = 0; i < 300; ++i) siblings += "[[]],";
    siblings += "[]]";
    JsonReader reader{siblings};
    ASSERT_TRUE(read_value(reader).ok());
    EXPECT_EQ(reader.depth_budget, 128);
}

// T has to be the exact alternative the token holds, so a number read in another form fails even
// when its value is equal. T{} may equal what the caller expects, as for 0, but the failure is
// already recorded by then.
template <class T>
T value_of(std::string_view input) {
    auto result = read_document(input);
    EXPECT_TRUE(result.ok()) << input;
    if (!result.ok()) return T{};
    const T* held = std::get_if<T>(&result.value().data);
    EXPECT_NE(held, nullptr) << input;
    return held == nullptr ? T{} : *held;
}

TEST(JsonSyntax, NumbersTakeTheirTokenForms) {
    // Whole numbers without a sign are std::uint64_t up to 2^64 - 1 and negative ones std::int64_t
    // down to -2^63; one step beyond either end gives a double. A point or an exponent also makes
    // a double, so 1E2 is 100.0 and no integer.
    EXPECT_EQ(value_of<std::uint64_t>("0"), 0u);
    EXPECT_EQ(value_of<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(value_of<std::int64_t>("-1"), -1);
    EXPECT_EQ(value_of<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(value_of<double>("-9223372036854775809"), -9223372036854775808.0);
    EXPECT_EQ(value_of<double>("18446744073709551616"), 18446744073709551616.0);
    EXPECT_EQ(value_of<double>("1.0"), 1.0);
    EXPECT_EQ(value_of<double>("1E2"), 100.0);
    EXPECT_EQ(value_of<double>("2.5e-1"), 0.25);
    const double negative_zero = value_of<double>("-0");
    // -0.0 == 0.0 holds, so this check cannot see the sign; signbit can.
    EXPECT_EQ(negative_zero, 0.0);
    EXPECT_TRUE(std::signbit(negative_zero));
    EXPECT_TRUE(std::signbit(value_of<double>("-0.0e5")));
    // Exponents beyond 32 bits that make the value vanish are zero, not errors.
    EXPECT_EQ(value_of<double>("0e99999999999"), 0.0);
    EXPECT_EQ(value_of<double>("1e-99999999999"), 0.0);
    EXPECT_TRUE(std::signbit(value_of<double>("-1e-99999999999")));
}

TEST(JsonSyntax, StringsAreUnescaped) {
    EXPECT_EQ(value_of<std::string>(R"("\"\\\/\b\f\n\r\t")"), "\"\\/\b\f\n\r\t");
    EXPECT_EQ(value_of<std::string>(R"("\u0041\u00e9\u20AC")"), "A\xC3\xA9\xE2\x82\xAC");
    // The two escapes join into one code point: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four
    // bytes in UTF-8.
    EXPECT_EQ(value_of<std::string>(R"("\ud83d\ude00")"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(value_of<std::string>("\"\xE2\x89\xA0 \xC2\xB7\""), "\xE2\x89\xA0 \xC2\xB7");
    EXPECT_EQ(value_of<std::string>(R"("\u0000")"), std::string(1, '\0'));
}

TEST(JsonSyntax, ObjectsGiveTheirEntriesInInputOrderWithRepeats) {
    JsonReader reader{R"( {"b": 1, "a": [true, null], "b": "x"} )"};
    skip_whitespace(reader);
    ASSERT_FALSE(open_container(reader));
    std::string scratch;
    // Takes one key with the colon after it and copies the key out of the result before scratch
    // goes into another call. It fits keys that exist: at the closing brace there is no colon, so
    // the end is checked by hand further down.
    const auto next_key = [&](bool first) {
        auto key = object_next_key(reader, first, scratch);
        EXPECT_TRUE(key.ok());
        EXPECT_FALSE(object_colon(reader));
        return key.ok() && key.value() ? std::string(*key.value()) : std::string("(none)");
    };
    const auto next_value = [&] {
        auto value = read_value(reader);
        EXPECT_TRUE(value.ok());
        return value.ok() ? value.value() : JsonToken{};
    };
    EXPECT_EQ(next_key(true), "b");
    EXPECT_TRUE(std::holds_alternative<std::uint64_t>(next_value().data));
    EXPECT_EQ(next_key(false), "a");
    skip_whitespace(reader);
    ASSERT_FALSE(open_container(reader));
    ASSERT_TRUE(array_has_next(reader, true).value());
    EXPECT_TRUE(std::holds_alternative<bool>(next_value().data));
    ASSERT_TRUE(array_has_next(reader, false).value());
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(next_value().data));
    ASSERT_FALSE(array_has_next(reader, false).value());
    // array_has_next has said no but left the bracket; close_array takes it and the walk goes on
    // in the outer object.
    ASSERT_FALSE(close_array(reader));
    EXPECT_EQ(next_key(false), "b");
    EXPECT_TRUE(std::holds_alternative<std::string>(next_value().data));
    auto end = object_next_key(reader, false, scratch);
    ASSERT_TRUE(end.ok());
    // The result is ok but holds no key: that is the end of the object, not an error.
    EXPECT_FALSE(end.value().has_value());
    EXPECT_FALSE(close_object(reader));
}

TEST(JsonSyntax, ReadScalarRefusesContainersBeforeTheirBracket) {
    JsonReader reader{"\n  [1]"};
    auto result = read_scalar(reader, "a string");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(error_text(result.error()), "invalid type: sequence, expected a string at line 2 column 2");

    JsonReader object_reader{" {}"};
    auto object = read_scalar(object_reader, "u64");
    ASSERT_FALSE(object.ok());
    EXPECT_EQ(error_text(object.error()), "invalid type: map, expected u64 at line 1 column 1");

    JsonReader scalar_reader{" 5 ,"};
    // The second argument serves the error text: a number passes although a string was named, and
    // judging the type is left to the caller. pos then stands after the 5, before the space.
    auto scalar = read_scalar(scalar_reader, "a string");
    ASSERT_TRUE(scalar.ok());
    EXPECT_EQ(scalar_reader.pos, 2u);
}

TEST(JsonSyntax, WalkingAnObjectFromTheText) {
    JsonReader reader{R"({ "k" : 1 })"};
    ASSERT_FALSE(open_container(reader));
    std::string scratch;
    auto key = object_next_key(reader, true, scratch);
    ASSERT_TRUE(key.ok());
    ASSERT_TRUE(key.value().has_value());
    EXPECT_EQ(*key.value(), "k");
    EXPECT_EQ(reader.pos, 5u);  // just after the key's closing quote
    ASSERT_FALSE(object_colon(reader));
    ASSERT_TRUE(read_value(reader).ok());
    auto end = object_next_key(reader, false, scratch);
    ASSERT_TRUE(end.ok());
    EXPECT_FALSE(end.value().has_value());
    EXPECT_FALSE(close_object(reader));
    EXPECT_EQ(reader.pos, 11u);
    EXPECT_EQ(reader.depth_budget, 128);
}

TEST(JsonSyntax, CloseArrayRefusesFurtherElements) {
    // After one element close_array wants the bracket. A comma is looked past to tell two faults
    // apart: [1, 2] fails on the 2 at byte 5, [1, ] on the bracket as a trailing comma.
    const ErrorCase cases[] = {
        {"[1, 2]", "trailing characters at line 1 column 5"},
        {"[1, ]", "trailing comma at line 1 column 5"},
        {"[1 2]", "trailing characters at line 1 column 4"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
    };
    for (const auto& c : cases) {
        JsonReader reader{c.input};
        ASSERT_FALSE(open_container(reader));
        ASSERT_TRUE(array_has_next(reader, true).value());
        ASSERT_TRUE(read_value(reader).ok());
        const Status error = close_array(reader);
        ASSERT_TRUE(error.has_value()) << c.input;
        EXPECT_EQ(error_text(*error), c.error) << c.input;
    }
}

TEST(JsonSyntax, PlaceInArrayFinishesTheArrayFirst) {
    struct Case {
        const char* input;
        std::size_t after_element;
        const char* error;
    };
    // The reader starts just after the {} element. It skips whitespace and one comma with the
    // whitespace after it, or takes the closing bracket; on x it stops, giving column 4, and the
    // given error is reported rather than the array's own fault.
    const Case cases[] = {
        {"[{}, \n {}]", 3, "missing field `x` at line 2 column 1"},
        {"[{}\n]", 3, "missing field `x` at line 2 column 1"},
        {"[{} x", 3, "missing field `x` at line 1 column 4"},
        {"[{}", 3, "missing field `x` at line 1 column 3"},
    };
    for (const auto& c : cases) {
        JsonReader reader{c.input};
        reader.pos = c.after_element;
        EXPECT_EQ(error_text(place_in_array(reader, missing_field("x"))), c.error) << c.input;
    }
    JsonReader reader{"[1]"};
    const ReadError placed = error_at(reader, 1, "kept");
    // An error that has a position passes through and the reader does not move.
    EXPECT_EQ(error_text(place_in_array(reader, placed)), "kept at line 1 column 1");
    EXPECT_EQ(reader.pos, 0u);
}

TEST(JsonSyntax, PlaceAtCloseTakesOnlyTheCloser) {
    // Whitespace is skipped and then the closer is taken if it is next: from 6 over the space and
    // the brace gives column 8. At a colon just the space is skipped, giving 5.
    JsonReader at_brace{"{\"a\":1 }"};
    at_brace.pos = 6;
    EXPECT_EQ(error_text(place_at_close(at_brace, missing_field("b"), '}')), "missing field `b` at line 1 column 8");
    JsonReader at_colon{"{\"a\" : 1}"};
    at_colon.pos = 4;
    EXPECT_EQ(error_text(place_at_close(at_colon, duplicate_field("a"), '}')),
              "duplicate field `a` at line 1 column 5");
}

std::string file_bytes(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are in the file. A file that cannot be opened reads as
    // empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(JsonSyntax, ConformanceCorpus) {
    std::size_t accepted = 0;
    std::size_t refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VYR_JSONTESTSUITE_DIR)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = file_bytes(entry.path());
        const auto result = read_document(bytes);
        // The suite's name prefix tells what is due: y_ must be read, n_ must be refused.
        if (name.starts_with("y_")) {
            EXPECT_TRUE(result.ok()) << name << ": " << error_text(result.error());
            ++accepted;
        } else if (name.starts_with("n_")) {
            EXPECT_FALSE(result.ok()) << name;
            if (!result.ok()) {
                EXPECT_TRUE(result.error().position.has_value()) << name;
            }
            ++refused;
        }
        // i_ files may go either way; reading them must simply end.
    }
    // Without these counts an empty directory would pass the test.
    EXPECT_GT(accepted, 0u);
    EXPECT_GT(refused, 0u);
}

// Skipping a value checks exactly what reading it checks: the same documents
// pass, and the others fail with the same error at the same place.
TEST(JsonSyntax, SkippingAValueChecksWhatReadingItChecks) {
    const auto skip_error = [](std::string_view input) -> std::string {
        JsonReader reader{input};
        Status error = skip_value(reader);
        // read_end runs only after a successful skip, so a fault in the value is kept.
        if (!error) error = read_end(reader);
        return error ? error_text(*error) : "(read)";
    };
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VYR_JSONTESTSUITE_DIR)) {
        const std::string bytes = file_bytes(entry.path());
        // The prefix plays no part here: the two ways must agree on the i_ files as well.
        EXPECT_EQ(skip_error(bytes), document_error(bytes)) << entry.path().filename();
        ++files;
    }
    EXPECT_GT(files, 0u);
    // Depth has to be counted the same way while skipping: 127 brackets pass, 128 fail, and so
    // does an object around 127. The last text passes with escapes, a surrogate pair and an
    // exponent.
    const std::string deep[] = {
        std::string(127, '[') + std::string(127, ']'),
        std::string(128, '[') + std::string(128, ']'),
        "{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}",
        R"({"a":[{"b":"\u00e9\ud83d\ude00"},-0.5e-3,true,null]})",
    };
    for (const std::string& input : deep) EXPECT_EQ(skip_error(input), document_error(input)) << input;
}

}  // namespace
}  // namespace vyr

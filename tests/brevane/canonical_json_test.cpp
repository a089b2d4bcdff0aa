/*
 * Checks the exact bytes of the JSON text the library writes, since a canonical form is useful
 * only if equal values give equal text. Expected strings are spelled out for scalars, escapes,
 * containers and key order. String literals come from two writers, one returning a std::string and
 * one appending to a TextBuffer, and both are run over the same texts so that they cannot drift
 * apart. The tests share no state, only the helper that wraps the buffer writer.
 */
#include "brevane/canonical_json.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/json_writing.hpp"
#include "brevane/text_buffer.hpp"

namespace vyr {
namespace {

using namespace std::string_literals;

// The literal as appended to a TextBuffer after a text, which stays.
std::string buffered_literal(std::string_view text) {
    // The "<" makes the buffer non-empty, so the literal starts at index 1 rather than 0. The
    // result is copied into a std::string because the view refers to the local buffer.
    TextBuffer buffer;
    buffer.append("<");
    append_string_literal(buffer, text);
    return std::string(buffer.view().substr(1));
}

TEST(CanonicalJson, Scalars) {
    EXPECT_EQ(canonical_json(nullptr), "null");
    EXPECT_EQ(canonical_json(true), "true");
    EXPECT_EQ(canonical_json(false), "false");
    // The integer types are spelled out to reach both ends of each range: the unsigned maximum
    // does not fit a signed 64-bit integer, and the signed minimum has no positive counterpart to
    // negate.
    EXPECT_EQ(canonical_json(std::uint64_t{0}), "0");
    EXPECT_EQ(canonical_json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(canonical_json(std::int64_t{-42}), "-42");
    EXPECT_EQ(canonical_json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    // A whole-valued float stays a float.
    EXPECT_EQ(canonical_json(1.0), "1.0");
    // Negative zero compares equal to zero, so the sign shows only if the writer looks beyond the
    // value.
    EXPECT_EQ(canonical_json(-0.0), "-0.0");
    // JSON has no spelling for NaN, so it becomes null.
    EXPECT_EQ(canonical_json(std::numeric_limits<double>::quiet_NaN()), "null");
}

TEST(CanonicalJson, StringEscapes) {
    struct Case {
        // A std::string, not a char pointer, so that the case with a NUL byte keeps its length of
        // one.
        std::string text;
        const char* literal;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"\x01", R"("\u0001")"},
        {"\x1b\x1f", R"("\u001b\u001f")"},
        {"\0"s, R"("\u0000")"},
        {"a/b\x7f", "\"a/b\x7f\""},
        {"line\n\ttab\x01", R"("line\n\ttab\u0001")"},
        {"\u2192 \u2260 \u00b7 \u2014", "\"\u2192 \u2260 \u00b7 \u2014\""},
        {"", R"("")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonical_string_literal(c.text), c.literal) << c.literal;
        EXPECT_EQ(canonical_json(c.text), c.literal) << c.literal;
        EXPECT_EQ(buffered_literal(c.text), c.literal) << c.literal;
    }
}

TEST(CanonicalJson, UnsignedIntegersInDecimal) {
    // Zero must still give one digit, and the maximum gives the longest text, 20 digits.
    for (const std::uint64_t value : {std::uint64_t{0}, std::uint64_t{7}, std::numeric_limits<std::uint64_t>::max()}) {
        std::string text = "x";
        append_unsigned(text, value);
        TextBuffer buffer;
        buffer.push_back('x');
        append_unsigned(buffer, value);
        EXPECT_EQ(text.substr(1), std::to_string(value));
        // Compares with the 'x' included, so a writer that overwrote earlier content would fail
        // here.
        EXPECT_EQ(buffer.view(), text);
    }
}

// Long texts are scanned several bytes at a time: a byte that needs an escape
// is found at every offset, and bytes near the escaped ones are left alone.
TEST(CanonicalJson, EscapesAreFoundAtEveryOffsetOfALongText) {
    struct Case {
        char byte;
        const char* escape;
    };
    // The bytes left alone are near misses: '!' and '#' sit on either side of the quote, space is
    // just above the last control byte, and 0x80, 0xa2 and 0xdc are NUL, the quote and the
    // backslash with the high bit set.
    const Case cases[] = {
        {'"', R"(\")"}, {'\\', R"(\\)"}, {'\n', R"(\n)"},  {'\0', R"(\u0000)"}, {'\x1f', R"(\u001f)"}, {' ', " "},
        {'!', "!"},     {'#', "#"},      {'\x7f', "\x7f"}, {'\x80', "\x80"},    {'\xa2', "\xa2"},      {'\xdc', "\xdc"},
    };
    for (const Case& c : cases) {
        // With eight-byte steps, 19 bytes make two full steps and a tail of three, so the offsets
        // reach both.
        for (std::size_t offset = 0; offset < 19; ++offset) {
            std::string text(19, 'a');
            text[offset] = c.byte;
            std::string expected = "\"";
            // One byte is replaced, leaving 18 plain ones: offset 2 gives two before the escape
            // and 16 after.
            expected.append(offset, 'a').append(c.escape).append(18 - offset, 'a').push_back('"');
            EXPECT_EQ(canonical_string_literal(text), expected) << static_cast<int>(c.byte) << " at " << offset;
            EXPECT_EQ(buffered_literal(text), expected) << static_cast<int>(c.byte) << " at " << offset;
        }
    }
    // Two escapes in a row after 16 plain bytes, then one as the very last byte.
    EXPECT_EQ(canonical_string_literal("0123456789abcdef\"\"0123456789abcdef\\"),
              R"("0123456789abcdef\"\"0123456789abcdef\\")");
}

// Texts of every length up to three words: the literal in a TextBuffer, whose
// plain texts are copied whole, is the one that the escaping writer gives.
TEST(CanonicalJson, BufferedLiteralsOfEveryLengthAgreeWithTheEscapingWriter) {
    for (std::size_t size = 0; size <= 26; ++size) {
        const std::string plain(size, 'p');
        // Covers size 0 as well, where the offset loop below does not run.
        EXPECT_EQ(buffered_literal(plain), "\"" + plain + "\"");
        for (const char byte : {'"', '\\', '\t', '\x01', '\x7f', '\xe2'}) {
            for (std::size_t offset = 0; offset < size; ++offset) {
                std::string text = plain;
                text[offset] = byte;
                // Agreement alone would miss an error common to both writers; the tests above hold
                // each one to spelled-out text.
                EXPECT_EQ(buffered_literal(text), canonical_string_literal(text))
                    << static_cast<int>(byte) << " at " << offset << " of " << size;
            }
        }
    }
}

// Bytes compare as unsigned: "Z" (0x5a) comes before "a" (0x61), a prefix before the longer key,
// and 0xc3 after all ASCII. Comparing signed chars would put that last key first.
TEST(CanonicalJson, ObjectKeysSortByBytesAtEveryDepth) {
    const JsonObject inner{{"b", std::uint64_t{2}}, {"ab", std::uint64_t{1}}, {"a", std::uint64_t{0}}};
    const JsonObject outer{
        {"state_id", "s"},
        {"tenant_id", "t"},
        {"signature_envelope", inner},
        {"a", JsonArray{JsonObject{{"a", 1.0}, {"Z", 2.0}}}},
        {"\xc3\xa9", nullptr},
    };
    EXPECT_EQ(canonical_json(outer), R"({"a":[{"Z":2.0,"a":1.0}],"signature_envelope":{"a":0,"ab":1,"b":2},)"
                                     R"("state_id":"s","tenant_id":"t",)"
                                     "\"\xc3\xa9\":null}");
    // Keys with long common prefixes: "active_policies" and "active_policy_versions" differ first
    // at 'i' against 'y'.
    EXPECT_EQ(canonical_json(JsonObject{{"active_policy_versions", nullptr},
                                        {"active_policies", nullptr},
                                        {"authority_id", nullptr},
                                        {"at_ms", nullptr}}),
              R"({"active_policies":null,"active_policy_versions":null,"at_ms":null,"authority_id":null})");
}

TEST(CanonicalJson, KeysAreEscapedLikeStrings) {
    EXPECT_EQ(canonical_json(JsonObject{{"q\"k", "v"}}), R"({"q\"k":"v"})");
}

TEST(CanonicalJson, EmptyContainersAtEveryDepth) {
    EXPECT_EQ(canonical_json(JsonArray{}), "[]");
    EXPECT_EQ(canonical_json(JsonObject{}), "{}");
    const JsonArray nested{JsonArray{}, JsonObject{}, JsonObject{{"x", JsonArray{}}}};
    EXPECT_EQ(canonical_json(nested), R"([[],{},{"x":[]}])");
}

// Only object keys are sorted; "b" stays ahead of "a" here.
TEST(CanonicalJson, ArraysKeepOrder) {
    const JsonArray array{"b", "a", std::uint64_t{3}, 0.5, false};
    EXPECT_EQ(canonical_json(array), R"(["b","a",3,0.5,false])");
}

}  // namespace
}  // namespace vyr

/*
 * Builds ordered JSON values by hand and compares the printed text byte for byte. Scalars and
 * empty containers stay on one line, while a filled container puts each entry on its own line, two
 * blanks deeper, in the order given. The text carries no newline at its end.
 */
#include "bin/ordered_json.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

OrderedValue text(const char* s) { return OrderedValue{std::string(s)}; }

TEST(PrettyText, WritesScalarsAsTheyAre) {
    EXPECT_EQ(pretty_text(OrderedValue{nullptr}), "null");
    EXPECT_EQ(pretty_text(OrderedValue{true}), "true");
    EXPECT_EQ(pretty_text(OrderedValue{false}), "false");
    EXPECT_EQ(pretty_text(OrderedValue{std::uint64_t{18446744073709551615u}}), "18446744073709551615");
    // The lowest 64-bit value is written as a subtraction because 9223372036854775808 does not fit
    // the signed type before the minus applies.
    EXPECT_EQ(pretty_text(OrderedValue{std::int64_t{-9223372036854775807 - 1}}), "-9223372036854775808");
    EXPECT_EQ(pretty_text(OrderedValue{std::int64_t{7}}), "7");
}

TEST(PrettyText, EscapesStringsLikeTheCanonicalText) {
    EXPECT_EQ(pretty_text(text("a\"b\\c/d")), R"("a\"b\\c/d")");
    EXPECT_EQ(pretty_text(text("\b\t\n\f\r\x01\x1b\x7f")), "\"\\b\\t\\n\\f\\r\\u0001\\u001b\x7f\"");
    EXPECT_EQ(pretty_text(text("— ≠ ·")), "\"— ≠ ·\"");
}

TEST(PrettyText, WritesEmptyContainersOnOneLine) {
    EXPECT_EQ(pretty_text(OrderedValue{OrderedArray{}}), "[]");
    EXPECT_EQ(pretty_text(OrderedValue{OrderedMembers{}}), "{}");
    const OrderedValue nested{OrderedMembers{{"list", OrderedValue{OrderedArray{}}}}};
    EXPECT_EQ(pretty_text(nested), "{\n  \"list\": []\n}");
}

TEST(PrettyText, KeepsMemberOrderAndIndentsTwoBlanksPerLevel) {
    const OrderedValue value{OrderedMembers{
        {"zeta", OrderedValue{std::uint64_t{1}}},
        {"alpha", OrderedValue{OrderedArray{
                      text("x"),
                      OrderedValue{OrderedMembers{{"k\"ey", OrderedValue{nullptr}}, {"b", OrderedValue{false}}}},
                  }}},
        {"mid", text("m")},
    }};
    const char* expected =
        "{\n"
        "  \"zeta\": 1,\n"
        "  \"alpha\": [\n"
        "    \"x\",\n"
        "    {\n"
        "      \"k\\\"ey\": null,\n"
        "      \"b\": false\n"
        "    }\n"
        "  ],\n"
        "  \"mid\": \"m\"\n"
        "}";
    EXPECT_EQ(pretty_text(value), expected);
}

}  // namespace
}  // namespace vyr

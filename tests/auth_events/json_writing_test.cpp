/*
 * Builds JSON values from C++ values and mostly compares their canonical_json text, so a wrong
 * type or order shows up as different characters. Non-finite floats are checked on the value's
 * variant instead, where null must already have been chosen.
 */
#include "auth_events/json_writing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "brevane/canonical_json.hpp"

namespace vyr {
namespace {

TEST(JsonWriting, UnsignedValueKeepsEveryWidthAnInteger) {
    EXPECT_EQ(canonical_json(unsigned_value(std::uint32_t{7})), "7");
    // 2^64 - 1 is above the signed 64-bit range, and a double would round it to
    // 18446744073709551616, so exact digits prove an unsigned integer.
    EXPECT_EQ(canonical_json(unsigned_value(18446744073709551615ull)), "18446744073709551615");
}

TEST(JsonWriting, TextArrayKeepsListOrder) {
    EXPECT_EQ(canonical_json(text_array({"b", "a", ""})), R"(["b","a",""])");
    EXPECT_EQ(canonical_json(text_array({})), "[]");
}

TEST(JsonWriting, VersionRefIsIdThenVersion) {
    EXPECT_EQ(canonical_json(version_ref_value({"m1", 4294967295u})), R"(["m1",4294967295])");
}

TEST(JsonWriting, FloatValueIsNullWhenNotFinite) {
    EXPECT_EQ(canonical_json(float_value(2.0)), "2.0");
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(float_value(std::numeric_limits<double>::infinity()).data));
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(float_value(std::numeric_limits<double>::quiet_NaN()).data));
}

TEST(JsonWriting, AbsentTextIsNullOrLeftOut) {
    EXPECT_EQ(canonical_json(text_or_null(std::nullopt)), "null");
    EXPECT_EQ(canonical_json(text_or_null("")), R"("")");

    JsonObject object;
    // Here nullopt adds no key at all, unlike text_or_null, which writes null.
    set_if_present(object, "absent", std::nullopt);
    set_if_present(object, "empty", "");
    set_if_present(object, "text", "x");
    EXPECT_EQ(canonical_json(object), R"({"empty":"","text":"x"})");
}

}  // namespace
}  // namespace vyr

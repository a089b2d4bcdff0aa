#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "auth_events/float_conversion.hpp"

namespace vyr {
namespace {

double converted(std::string_view number) {
    const DecimalConversion result = decimal_to_double(number);
    EXPECT_FALSE(result.out_of_range_at.has_value()) << number;
    return result.value;
}

TEST(FloatConversion, PlainNumbers) {
    EXPECT_EQ(converted("0.5"), 0.5);
    EXPECT_EQ(converted("1e2"), 100.0);
    EXPECT_EQ(converted("-2.5E-1"), -0.25);
    EXPECT_EQ(converted("123.456e1"), 1234.56);
    EXPECT_TRUE(std::signbit(converted("-0")));
    EXPECT_TRUE(std::signbit(converted("-0.0e-5")));
}

// Each expected value below follows the steps by hand; the correctly
// rounded reading of the same text is the neighbouring double.
TEST(FloatConversion, SignificandBeyond53Bits) {
    // 90071992547409930 rounds to 90071992547409936 (spacing 16 there);
    // divided by 10 it is 9007199254740993.6, nearest 9007199254740994.
    // The exact value 9007199254740993 is a tie that rounds to even: ...992.
    EXPECT_EQ(converted("9007199254740993.0"), 9007199254740994.0);
    // 1 + 2^-53 exactly: a tie that rounds to 1.0. The steps keep 20 digits,
    // 10000000000000001110, which rounds up to 10000000000000002048, and
    // that divided by 1e19 gives 1 + 2^-52.
    EXPECT_EQ(converted("1.00000000000000011102230246251565404236316680908203125"), 1.0000000000000002);
}

TEST(FloatConversion, DecimalExponentBeyond22) {
    // The double nearest to 10^23 lies below it (99999999999999991611392),
    // so scaling moves the result to the neighbouring double.
    EXPECT_EQ(converted("1e-23"), 1.0000000000000001e-23);
    EXPECT_EQ(converted("3e23"), 2.9999999999999997e23);
    EXPECT_EQ(converted("3.0e-300"), 2.9999999999999996e-300);
    // The largest subnormal by correct rounding; the steps reach the
    // smallest normal number.
    EXPECT_EQ(converted("2.2250738585072011e-308"), 2.2250738585072014e-308);
}

TEST(FloatConversion, DroppedDigitsOnlyScale) {
    // 20 digits fit; the ten after them are dropped and add 10 to the exponent.
    EXPECT_EQ(converted("123456789012345678901234567890"), 12345678901234567890.0 * 1e10);
    // Fraction digits that no longer fit are dropped without changing the exponent.
    EXPECT_EQ(converted("0.100000000000000005551115123125782702118"), 0.1);
    // After integer digits were dropped, a fraction digit that fits still
    // goes in: 1844674407370955161 and then 5 make 18446744073709551615
    // (nearest double 2^64), with the 24 dropped digits less one for the 5.
    const std::string overflowing = "18446744073709551616" + std::string(23, '0') + ".5";
    EXPECT_EQ(converted(overflowing), 18446744073709551616.0 * 1e23);
    EXPECT_NE(converted(overflowing), 1844674407370955161.0 * 1e24);
}

TEST(FloatConversion, ExponentsBeyond308) {
    // First divided by 1e308, then by the rest of the power.
    EXPECT_EQ(converted("5e-324"), 5e-324);
    EXPECT_EQ(converted("1e-400"), 0.0);
    EXPECT_EQ(converted("0e400"), 0.0);
    EXPECT_EQ(converted("0.001e310"), 1e307);
    EXPECT_EQ(converted("1.7976931348623157e308"), 1.7976931348623157e308);
}

TEST(FloatConversion, OutOfRange) {
    struct Case {
        const char* number;
        std::size_t point;
    };
    const Case cases[] = {
        {"1e309", 5},                                 // beyond the table, growing
        {"0.1e310", 7},                               // the exponent counts, not the value
        {"10e308", 6},                                // the product overflows
        {"-2e308", 6},                                // also when negative
        {"1e99999999999", 12},                        // the tenth exponent digit overflows 32 bits
        {"1e2147483648", 12},  {"1e2147483647", 12},  // fits in 32 bits, then beyond the table
    };
    for (const auto& c : cases) {
        const DecimalConversion result = decimal_to_double(c.number);
        ASSERT_TRUE(result.out_of_range_at.has_value()) << c.number;
        EXPECT_EQ(*result.out_of_range_at, c.point) << c.number;
    }
    EXPECT_EQ(converted("0e2147483648"), 0.0);
    EXPECT_EQ(converted("1e-2147483648"), 0.0);
}

}  // namespace
}  // namespace vyr

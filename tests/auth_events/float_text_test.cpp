/*
 * Pins the text canonical_float_text gives for a double: the shortest digits, laid out with or
 * without an exponent depending on magnitude.
 */
#include <gtest/gtest.h>

#include <limits>

#include "auth_events/float_text.hpp"

namespace vyr {
namespace {

TEST(CanonicalFloatText, LaysOutShortestDigitsByExponent) {
    struct Case {
        double value;
        const char* text;
    };
    // Values from 1e-5 up to just below 1e16 are written out in full, with .0 added to whole ones;
    // 1e16 becomes 1e+16 and 1e-6 stays 1e-6. A positive exponent carries its plus sign. Zero
    // keeps its sign, which a comparison of doubles would miss.
    const Case cases[] = {
        {1.0, "1.0"},
        {100.0, "100.0"},
        {0.5, "0.5"},
        {123.456, "123.456"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {1e-5, "0.00001"},
        {2.5e-5, "0.000025"},
        {1e-6, "1e-6"},
        {1.5e-6, "1.5e-6"},
        {1e-7, "1e-7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0.0"},
        {-1.5, "-1.5"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        // Around the edges of the positional range.
        {0.0, "0.0"},
        {1.2345e15, "1234500000000000.0"},
        {123456789012345.6, "123456789012345.6"},
        {1.5e16, "1.5e+16"},
        {0.000123, "0.000123"},
        {1e100, "1e+100"},
        {-2.5e-7, "-2.5e-7"},
        {2.0, "2.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonical_float_text(c.value), c.text) << c.text;
    }
}

// JSON has no number for infinity or NaN, so null takes their place.
TEST(CanonicalFloatText, NonFiniteIsNull) {
    EXPECT_EQ(canonical_float_text(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(canonical_float_text(-std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(canonical_float_text(std::numeric_limits<double>::quiet_NaN()), "null");
}

}  // namespace
}  // namespace vyr

#include "vyr_auth/verdict_reuse.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vyr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Inputs whose seven views are `first` followed by six empty ones.
SchemeInputs leading(ByteSpan first) { return SchemeInputs{{first}}; }

TEST(SchemeInputsOrder, OrdersByLengthThenBytesOverEveryView) {
    const SchemeInputsOrder less;
    const Bytes a = {1, 2, 3};
    const Bytes a_copy = {1, 2, 3};
    const Bytes b = {1, 2, 4};
    const Bytes shorter = {9, 9};
    EXPECT_FALSE(less(leading(a), leading(a_copy)));
    EXPECT_FALSE(less(leading(a_copy), leading(a)));
    EXPECT_TRUE(less(leading(a), leading(b)));
    EXPECT_FALSE(less(leading(b), leading(a)));
    EXPECT_TRUE(less(leading(shorter), leading(a)));  // a shorter view first, whatever its bytes
    EXPECT_FALSE(less(leading(a), leading(shorter)));
    EXPECT_FALSE(less(leading(Bytes{}), leading(Bytes{})));

    // The last view decides when the first six are equal.
    SchemeInputs last_a{};
    SchemeInputs last_b{};
    last_a.bytes[6] = a;
    last_b.bytes[6] = b;
    EXPECT_TRUE(less(last_a, last_b));
    EXPECT_FALSE(less(last_b, last_a));
}

}  // namespace
}  // namespace vyr

/*
 * Checks that error_text gives the bare message without a position and otherwise appends line and
 * column, even column 0.
 */
#include "auth_events/read_result.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace vyr {
namespace {

TEST(ReadErrorText, TextCarriesThePositionOnceKnown) {
    EXPECT_EQ(error_text(ReadError{"missing field `x`", std::nullopt}), "missing field `x`");
    EXPECT_EQ(error_text(ReadError{"expected value", TextPosition{3, 0}}), "expected value at line 3 column 0");
}

}  // namespace
}  // namespace vyr

/*
 * Checks that each {} takes the next value from left to right, in one pass over the template.
 */
#include "bin/text_template.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

TEST(FillTemplate, FillsPlaceholdersInOrder) {
    EXPECT_EQ(fill_template("ERROR: cannot read manifest {}: {}", {"m.json", "No such file"}),
              "ERROR: cannot read manifest m.json: No such file");
    EXPECT_EQ(fill_template("{}/{} verified", {"3", "4"}), "3/4 verified");
    EXPECT_EQ(fill_template("no placeholder", {}), "no placeholder");
}

// The inserted "{}" is not scanned again; otherwise "x" would land in it and the second
// placeholder would stay.
TEST(FillTemplate, LeavesBracesInValuesAlone) { EXPECT_EQ(fill_template("a {} b {}", {"{}", "x"}), "a {} b x"); }

TEST(FillTemplate, KeepsPlaceholdersThatGetNoValue) { EXPECT_EQ(fill_template("{} and {}", {"one"}), "one and {}"); }

}  // namespace
}  // namespace vyr

#include "brevane/derived_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyr {
namespace {

TEST(BuildResponsibilityIndex, FullChainGivesOneEntryPerFieldInChainOrder) {
    const std::vector<DecisionRecord> decisions{{
        .decision_id = "d1",
        .at_ms = 5,
        .responsibility_chain = ResponsibilityChain{.actor = "act",
                                                    .supervisor = "sup",
                                                    .policy_owner = "pol",
                                                    .model_owner = "mod",
                                                    .approving_authority = "app",
                                                    .asset_owner = "act",
                                                    .delegated_from = "del",
                                                    .responsibility_timestamp_ms = 900},
    }};
    // The chain's own time, not the decision's; delegated_from only on its own entry.
    const std::vector<ResponsibilityEntry> expected{
        {.decision_id = "d1", .principal = "act", .responsibility_type = "EXECUTION", .at_ms = 900},
        {.decision_id = "d1", .principal = "sup", .responsibility_type = "SUPERVISION", .at_ms = 900},
        {.decision_id = "d1", .principal = "pol", .responsibility_type = "POLICY", .at_ms = 900},
        {.decision_id = "d1", .principal = "mod", .responsibility_type = "MODEL", .at_ms = 900},
        {.decision_id = "d1", .principal = "app", .responsibility_type = "APPROVAL", .at_ms = 900},
        {.decision_id = "d1", .principal = "act", .responsibility_type = "ASSET", .at_ms = 900},
        {.decision_id = "d1",
         .principal = "del",
         .responsibility_type = "OVERSIGHT",
         .at_ms = 900,
         .delegated_from = "del"},
    };
    EXPECT_EQ(build_responsibility_index(decisions), expected);
}

TEST(BuildResponsibilityIndex, SkipsMissingChainsAndKeepsDecisionsThatShareAnId) {
    const std::vector<DecisionRecord> decisions{
        {.decision_id = "d1", .at_ms = 1},
        {.decision_id = "d2", .at_ms = 2, .responsibility_chain = ResponsibilityChain{}},
        {.decision_id = "d3",
         .at_ms = 3,
         .responsibility_chain = ResponsibilityChain{.delegated_from = "boss", .responsibility_timestamp_ms = 0}},
        {.decision_id = "d3",
         .at_ms = 4,
         .responsibility_chain = ResponsibilityChain{.supervisor = "s", .responsibility_timestamp_ms = 4}},
    };
    const std::vector<ResponsibilityEntry> expected{
        {.decision_id = "d3",
         .principal = "boss",
         .responsibility_type = "OVERSIGHT",
         .at_ms = 0,
         .delegated_from = "boss"},
        {.decision_id = "d3", .principal = "s", .responsibility_type = "SUPERVISION", .at_ms = 4},
    };
    EXPECT_EQ(build_responsibility_index(decisions), expected);
    EXPECT_TRUE(build_responsibility_index({}).empty());
}

TEST(BuildResponsibilityIndex, ComesByDecisionIdAndDecisionsThatShareOneInListOrder) {
    const auto chained = [](const char* id, const char* actor) {
        return DecisionRecord{.decision_id = id, .responsibility_chain = ResponsibilityChain{.actor = actor}};
    };
    const std::vector<DecisionRecord> decisions{chained("d2", "first"), chained("d10", "a"), chained("d2", "second"),
                                                chained("d1", "b")};
    std::vector<std::string> order;
    for (const ResponsibilityEntry& entry : build_responsibility_index(decisions)) {
        order.push_back(entry.decision_id + "/" + entry.principal);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"d1/b", "d10/a", "d2/first", "d2/second"}));
}

}  // namespace
}  // namespace vyr

#include "brevane/derived_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "brevane/chain_fields.hpp"
#include "brevane/orderings.hpp"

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

// Built grouped by decision_id and then ordered, the index is the one that the
// plain way gives: every decision's entries in list order, sorted stably on the
// whole key.
TEST(BuildResponsibilityIndex, OrderedItIsThePlainIndexSortedStably) {
    std::mt19937 random(1218);
    const std::string texts[] = {"", "d1", "d10", "d2", "\xc3\xa9"};
    const auto some_text = [&]() -> OptText {
        if (random() % 2 == 0) return std::nullopt;
        return texts[random() % 5];
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<DecisionRecord> decisions(random() % 12);
        for (std::size_t i = 0; i < decisions.size(); ++i) {
            decisions[i].decision_id = texts[random() % 5];
            if (random() % 4 == 0) continue;
            decisions[i].responsibility_chain = ResponsibilityChain{
                some_text(), some_text(), some_text(), some_text(), some_text(), some_text(), some_text(), i};
        }
        std::vector<ResponsibilityEntry> expected;
        for (const DecisionRecord& decision : decisions) {
            if (!decision.responsibility_chain) continue;
            for (const ChainField& field : kChainFields) {
                const OptText& principal = (*decision.responsibility_chain).*field.field;
                if (!principal) continue;
                expected.push_back({.decision_id = decision.decision_id,
                                    .principal = *principal,
                                    .responsibility_type = std::string(field.responsibility_type),
                                    .at_ms = decision.responsibility_chain->responsibility_timestamp_ms});
                if (field.field == &ResponsibilityChain::delegated_from) expected.back().delegated_from = *principal;
            }
        }
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return std::tie(a.decision_id, a.responsibility_type, a.principal) <
                   std::tie(b.decision_id, b.responsibility_type, b.principal);
        });
        std::vector<ResponsibilityEntry> index = build_responsibility_index(decisions);
        order_responsibility_index(index);
        ASSERT_EQ(index, expected) << "round " << round;
    }
}

}  // namespace
}  // namespace vyr

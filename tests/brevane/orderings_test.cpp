#include "brevane/orderings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace vyr {
namespace {

constexpr std::uint64_t kMaxTime = 18446744073709551615ull;

template <typename Entry, typename Field>
std::vector<std::string> texts(const std::vector<Entry>& list, Field field) {
    std::vector<std::string> result;
    for (const Entry& entry : list) result.push_back(entry.*field);
    return result;
}

TEST(Orderings, EmptyAndSingleListsAreUnchanged) {
    TextList empty;
    order_active_policies(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<DecisionRecord> one = {{.decision_id = "d", .at_ms = 3}};
    order_decisions(one);
    EXPECT_EQ(one, (std::vector<DecisionRecord>{{.decision_id = "d", .at_ms = 3}}));
}

TEST(Orderings, TextsCompareAsUnsignedBytesShorterFirst) {
    // "\xc3\xa9" is e with an acute accent: its first byte is above 0x7F.
    TextList policies = {"b", "\xc3\xa9", "ab", "~", "Z", "a", ""};
    order_active_policies(policies);
    EXPECT_EQ(policies, (TextList{"", "Z", "a", "ab", "b", "~", "\xc3\xa9"}));
}

TEST(Orderings, DecisionsComeByTimeThenIdAsText) {
    std::vector<DecisionRecord> decisions = {
        {.decision_id = "a", .at_ms = kMaxTime},
        {.decision_id = "d-9", .at_ms = 10},
        {.decision_id = "z", .at_ms = 9},
        {.decision_id = "d-10", .at_ms = 10},
        {.decision_id = "d-9", .outcome = "second", .at_ms = 10},
    };
    order_decisions(decisions);
    EXPECT_EQ(texts(decisions, &DecisionRecord::decision_id), (TextList{"z", "d-10", "d-9", "d-9", "a"}));
    EXPECT_EQ(decisions[3].outcome, "second");
}

TEST(Orderings, TimedRecordListsComeByTimeThenId) {
    std::vector<LossEventRecord> losses = {{.loss_id = "a", .at_ms = 2},
                                           {.loss_id = "b", .loss_category = "b", .at_ms = 1},
                                           {.loss_id = "a", .loss_category = "second", .at_ms = 1},
                                           {.loss_id = "a", .loss_category = "first", .at_ms = 1}};
    order_loss_events(losses);
    EXPECT_EQ(texts(losses, &LossEventRecord::loss_category), (TextList{"second", "first", "b", ""}));

    std::vector<ClaimEventRecord> claims = {{.claim_id = "a", .at_ms = 2}, {.claim_id = "b", .at_ms = 1}};
    order_claim_events(claims);
    EXPECT_EQ(texts(claims, &ClaimEventRecord::claim_id), (TextList{"b", "a"}));

    std::vector<ConsequenceRecord> consequences = {{.consequence_id = "b", .at_ms = 1},
                                                   {.consequence_id = "a", .at_ms = 2},
                                                   {.consequence_id = "a", .at_ms = 1}};
    order_consequences(consequences);
    EXPECT_EQ(texts(consequences, &ConsequenceRecord::consequence_id), (TextList{"a", "b", "a"}));

    std::vector<AcquisitionRecord> acquisitions = {{.acquisition_id = "a", .at_ms = 5},
                                                   {.acquisition_id = "c", .at_ms = 4},
                                                   {.acquisition_id = "b", .at_ms = 4}};
    order_acquisitions(acquisitions);
    EXPECT_EQ(texts(acquisitions, &AcquisitionRecord::acquisition_id), (TextList{"b", "c", "a"}));

    std::vector<ModelInfluence> influences = {{.influence_id = "i2", .at_ms = 7},
                                              {.influence_id = "i1", .at_ms = 8}};
    order_model_influences(influences);
    EXPECT_EQ(texts(influences, &ModelInfluence::influence_id), (TextList{"i2", "i1"}));
}

TEST(Orderings, VersionListsComeByIdThenVersionAsANumber) {
    std::vector<ModelVersion> models = {
        {.model_id = "m", .version = 10}, {.model_id = "l", .version = 99}, {.model_id = "m", .version = 9}};
    order_model_versions(models);
    EXPECT_EQ(models, (std::vector<ModelVersion>{{.model_id = "l", .version = 99},
                                                 {.model_id = "m", .version = 9},
                                                 {.model_id = "m", .version = 10}}));

    std::vector<PolicyVersion> policies = {{.policy_id = "p", .version = 2, .amended_by = "first"},
                                           {.policy_id = "p", .version = 1},
                                           {.policy_id = "p", .version = 2, .amended_by = "second"}};
    order_policy_versions(policies);
    EXPECT_EQ(texts(policies, &PolicyVersion::amended_by), (TextList{"", "first", "second"}));
}

TEST(Orderings, ResponsibilityIndexComesByDecisionThenTypeThenPrincipal) {
    std::vector<ResponsibilityEntry> entries;
    for (const char* decision : {"d2", "d1"}) {
        for (const char* type :
             {"EXECUTION", "SUPERVISION", "POLICY", "MODEL", "APPROVAL", "ASSET", "OVERSIGHT"}) {
            entries.push_back({.decision_id = decision, .principal = "p", .responsibility_type = type});
        }
    }
    entries.push_back({.decision_id = "d1", .principal = "a", .responsibility_type = "POLICY"});
    order_responsibility_index(entries);

    std::vector<std::string> keys;
    for (const ResponsibilityEntry& e : entries)
        keys.push_back(e.decision_id + " " + e.responsibility_type + " " + e.principal);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "d1 APPROVAL p",
                        "d1 ASSET p",
                        "d1 EXECUTION p",
                        "d1 MODEL p",
                        "d1 OVERSIGHT p",
                        "d1 POLICY a",
                        "d1 POLICY p",
                        "d1 SUPERVISION p",
                        "d2 APPROVAL p",
                        "d2 ASSET p",
                        "d2 EXECUTION p",
                        "d2 MODEL p",
                        "d2 OVERSIGHT p",
                        "d2 POLICY p",
                        "d2 SUPERVISION p",
                    }));
}

TEST(Orderings, LossLineageComesByLossLayerReferenceThenPrincipal) {
    std::vector<LossLineageEntry> entries = {
        {"l1", "RESPONSIBILITY:EXECUTION", "d1", "x"},
        {"l1", "MODEL", "m:9", std::nullopt},
        {"l1", "MODEL", "m:10", std::nullopt},
        {"l0", "CLAIM", "c", "z"},
        {"l1", "DECISION", "d1", "a"},
        {"l1", "DECISION", "d1", std::nullopt},
        {"l1", "DECISION", "d1", ""},
        {"l1", "ASSET", "asset", std::nullopt},
        {"l1", "AUTHORITY", "root \xe2\x86\x92 a", "a"},
    };
    order_loss_lineage_index(entries);
    EXPECT_EQ(entries, (std::vector<LossLineageEntry>{
                           {"l0", "CLAIM", "c", "z"},
                           {"l1", "ASSET", "asset", std::nullopt},
                           {"l1", "AUTHORITY", "root \xe2\x86\x92 a", "a"},
                           {"l1", "DECISION", "d1", std::nullopt},
                           {"l1", "DECISION", "d1", ""},
                           {"l1", "DECISION", "d1", "a"},
                           {"l1", "MODEL", "m:10", std::nullopt},
                           {"l1", "MODEL", "m:9", std::nullopt},
                           {"l1", "RESPONSIBILITY:EXECUTION", "d1", "x"},
                       }));

    // An absent principal and the empty one are equivalent: production order stays.
    std::vector<LossLineageEntry> tie = {{"l", "ASSET", "a", ""}, {"l", "ASSET", "a", std::nullopt}};
    order_loss_lineage_index(tie);
    EXPECT_EQ(tie[0].principal, OptText(""));
}

TEST(Orderings, GrantListsComeByTheirKeys) {
    std::vector<PrincipalAuthority> principals = {
        {"bob", "g1", {}}, {"alice", "g3", {}}, {"alice", "g2", {"x"}}};
    order_principals_with_authority(principals);
    EXPECT_EQ(principals, (std::vector<PrincipalAuthority>{
                              {"alice", "g2", {"x"}}, {"alice", "g3", {}}, {"bob", "g1", {}}}));

    std::vector<ActiveGrant> grants = {{.authority_id = "g2"}, {.authority_id = "g10"}};
    order_active_grants(grants);
    EXPECT_EQ(texts(grants, &ActiveGrant::authority_id), (TextList{"g10", "g2"}));

    std::vector<ActiveRevocation> revocations = {{"b", 1}, {"a", 2}};
    order_active_revocations(revocations);
    EXPECT_EQ(revocations, (std::vector<ActiveRevocation>{{"a", 2}, {"b", 1}}));

    std::vector<ActiveSuspension> suspensions = {{.authority_id = "s2"}, {.authority_id = "s1"}};
    order_active_suspensions(suspensions);
    EXPECT_EQ(texts(suspensions, &ActiveSuspension::authority_id), (TextList{"s1", "s2"}));

    std::vector<ExpiredAuthority> expired = {{.authority_id = "e2"}, {.authority_id = "E3"}};
    order_expired_authorities(expired);
    EXPECT_EQ(texts(expired, &ExpiredAuthority::authority_id), (TextList{"E3", "e2"}));
}

TEST(Orderings, LongListsAreStableLikeShortOnes) {
    // 30 decisions at three times, given newest first; ties keep their order.
    std::vector<DecisionRecord> decisions;
    for (int i = 0; i < 30; ++i) {
        decisions.push_back({.decision_id = "d", .outcome = std::to_string(i), .at_ms = 3u - i / 10u});
    }
    order_decisions(decisions);
    TextList expected;
    for (int block : {2, 1, 0}) {
        for (int i = 0; i < 10; ++i) expected.push_back(std::to_string(block * 10 + i));
    }
    EXPECT_EQ(texts(decisions, &DecisionRecord::outcome), expected);
}

// The two indexes are ordered run by run; on any input that must equal one
// stable sort on the whole key, written here straight from the rule.
TEST(Orderings, IndexesOrderedByRunsEqualOneStableSortOnTheWholeKey) {
    std::mt19937 random(20261218);
    const std::vector<std::string> texts = {"", "a", "ab", "b", "B", "\xc3\xa9"};
    const auto pick = [&](std::size_t count) { return texts[random() % count]; };
    for (int round = 0; round < 400; ++round) {
        const std::size_t size = random() % 40;
        std::vector<ResponsibilityEntry> index;
        std::vector<LossLineageEntry> lineage;
        for (std::size_t i = 0; i < size; ++i) {
            // Ids repeat in runs of one to three entries, as the builders produce them.
            const std::string id = (i > 0 && random() % 3 != 0) ? index.back().decision_id : pick(texts.size());
            index.push_back({.decision_id = id, .principal = pick(3), .responsibility_type = pick(4),
                             .at_ms = static_cast<std::uint64_t>(i)});
            OptText principal;
            if (random() % 3 != 0) principal = pick(2);
            lineage.push_back({.loss_event_id = id, .layer = pick(4), .reference = pick(3), .principal = principal});
        }
        auto expected_index = index;
        std::stable_sort(expected_index.begin(), expected_index.end(), [](const auto& a, const auto& b) {
            return std::tie(a.decision_id, a.responsibility_type, a.principal) <
                   std::tie(b.decision_id, b.responsibility_type, b.principal);
        });
        auto expected_lineage = lineage;
        std::stable_sort(expected_lineage.begin(), expected_lineage.end(), [](const auto& a, const auto& b) {
            const std::string pa = a.principal.value_or(""), pb = b.principal.value_or("");
            return std::tie(a.loss_event_id, a.layer, a.reference, pa) <
                   std::tie(b.loss_event_id, b.layer, b.reference, pb);
        });
        order_responsibility_index(index);
        order_loss_lineage_index(lineage);
        ASSERT_EQ(index, expected_index) << "round " << round;
        ASSERT_EQ(lineage, expected_lineage) << "round " << round;
    }
}

}  // namespace
}  // namespace vyr

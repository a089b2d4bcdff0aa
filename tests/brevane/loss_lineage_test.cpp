#include <gtest/gtest.h>

#include "brevane/derived_lists.hpp"

namespace vyr {
namespace {

const std::string kArrow = "\xE2\x86\x92";  // U+2192 as UTF-8

LossLineageEntry entry(std::string loss, std::string layer, std::string reference, OptText principal) {
    return {.loss_event_id = std::move(loss),
            .layer = std::move(layer),
            .reference = std::move(reference),
            .principal = std::move(principal)};
}

TEST(BuildLossLineageIndex, LossWithoutLinkedDecisionsGivesAssetAndItsClaims) {
    const std::vector<LossEventRecord> losses{
        {.loss_id = "L1", .affected_asset = "vault", .triggering_decision_ids = {"nobody"}}};
    const std::vector<ClaimEventRecord> claims{
        {.claim_id = "c2", .loss_event_id = "L1", .insured = "acme"},
        {.claim_id = "c9", .loss_event_id = "L7", .insured = "other"},
        {.claim_id = "c1", .loss_event_id = "L1", .insured = "acme"},
    };
    const std::vector<LossLineageEntry> expected{
        entry("L1", "ASSET", "vault", std::nullopt),
        entry("L1", "CLAIM", "c2", "acme"),
        entry("L1", "CLAIM", "c1", "acme"),
    };
    EXPECT_EQ(build_loss_lineage_index(losses, claims, {}, {}), expected);
}

TEST(BuildLossLineageIndex, LinksFirstDecisionOfAnIdOncePerListingWithItsLayers) {
    const std::vector<LossEventRecord> losses{
        {.loss_id = "L1", .affected_asset = "vault", .triggering_decision_ids = {"d1", "missing", "d1"}}};
    const std::vector<DecisionRecord> decisions{
        {.decision_id = "d1",
         .actor_principal = "alice",
         .model_version_ref = {.id = "m", .version = 10},
         .policy_version_ref = {.id = "p", .version = 0},
         .at_ms = 4,
         .responsibility_chain = ResponsibilityChain{.actor = "alice",
                                                     .policy_owner = "po",
                                                     .model_owner = "mo",
                                                     .delegated_from = "boss"}},
        {.decision_id = "d1", .actor_principal = "bob", .at_ms = 5},
    };
    // The smallest authority_id among alice's grants, whatever its status.
    const std::map<std::string, GrantRecord> grants{
        {"g2", {.granted_by = "root", .granted_to = "alice"}},
        {"g1", {.granted_by = "old", .granted_to = "alice"}},
        {"g0", {.granted_by = "root", .granted_to = "bob"}},
    };
    const std::vector<LossLineageEntry> linked{
        entry("L1", "DECISION", "d1", "alice"),
        entry("L1", "MODEL", "m:10", "mo"),
        entry("L1", "POLICY", "p:0", "po"),
        entry("L1", "AUTHORITY", "old " + kArrow + " alice", "alice"),
        entry("L1", "RESPONSIBILITY:EXECUTION", "d1", "alice"),
        entry("L1", "RESPONSIBILITY:POLICY", "d1", "po"),
        entry("L1", "RESPONSIBILITY:MODEL", "d1", "mo"),
        entry("L1", "RESPONSIBILITY:OVERSIGHT", "d1", "boss"),
    };
    std::vector<LossLineageEntry> expected{entry("L1", "ASSET", "vault", std::nullopt)};
    expected.insert(expected.end(), linked.begin(), linked.end());
    expected.insert(expected.end(), linked.begin(), linked.end());
    EXPECT_EQ(build_loss_lineage_index(losses, {}, decisions, grants), expected);
}

TEST(BuildLossLineageIndex, DecisionWithoutChainOrGrantGivesThreeLayers) {
    const std::vector<LossEventRecord> losses{
        {.loss_id = "L1", .affected_asset = "a", .triggering_decision_ids = {"d1"}},
        {.loss_id = "L1", .affected_asset = "b", .triggering_decision_ids = {"d2"}},
    };
    const std::vector<DecisionRecord> decisions{
        {.decision_id = "d1",
         .actor_principal = "carol",
         .model_version_ref = {.id = "m", .version = 4294967295u},
         .policy_version_ref = {.id = "", .version = 7}},
        {.decision_id = "d2",
         .actor_principal = "dave",
         .model_version_ref = {.id = "m", .version = 1},
         .policy_version_ref = {.id = "p", .version = 1},
         .responsibility_chain = ResponsibilityChain{.delegated_from = "erin"}},
    };
    const std::map<std::string, GrantRecord> grants{{"g1", {.granted_by = "root", .granted_to = "alice"}}};
    const std::vector<LossLineageEntry> expected{
        entry("L1", "ASSET", "a", std::nullopt),
        entry("L1", "DECISION", "d1", "carol"),
        entry("L1", "MODEL", "m:4294967295", std::nullopt),
        entry("L1", "POLICY", ":7", std::nullopt),
        // A loss_id seen twice gives its full set again.
        entry("L1", "ASSET", "b", std::nullopt),
        entry("L1", "DECISION", "d2", "dave"),
        entry("L1", "MODEL", "m:1", std::nullopt),
        entry("L1", "POLICY", "p:1", std::nullopt),
        entry("L1", "RESPONSIBILITY:OVERSIGHT", "d2", "erin"),
    };
    EXPECT_EQ(build_loss_lineage_index(losses, {}, decisions, grants), expected);
}

TEST(BuildLossLineageIndex, NoLossesGiveNoEntries) {
    const std::vector<ClaimEventRecord> claims{{.claim_id = "c1", .loss_event_id = "L1"}};
    EXPECT_TRUE(build_loss_lineage_index({}, claims, {}, {}).empty());
}

}  // namespace
}  // namespace vyr

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "brevane/chain_fields.hpp"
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

// The lineage as the plain scans: the losses by id, the claims once per loss,
// the decisions once per triggering id and the grants once per linked decision.
std::vector<LossLineageEntry> scanned_lineage(const std::vector<LossEventRecord>& losses,
                                              const std::vector<ClaimEventRecord>& claims,
                                              const std::vector<DecisionRecord>& decisions,
                                              const std::map<std::string, GrantRecord>& grants) {
    const auto version_text = [](const VersionRef& ref) {
        return ref.id + ":" + std::to_string(ref.version);
    };
    const auto chain_text = [](const DecisionRecord& d, OptText ResponsibilityChain::*field) -> OptText {
        return d.responsibility_chain ? (*d.responsibility_chain).*field : std::nullopt;
    };
    std::vector<LossEventRecord> by_id = losses;
    std::stable_sort(by_id.begin(), by_id.end(),
                     [](const LossEventRecord& a, const LossEventRecord& b) { return a.loss_id < b.loss_id; });
    std::vector<LossLineageEntry> out;
    for (const LossEventRecord& loss : by_id) {
        out.push_back(entry(loss.loss_id, "ASSET", loss.affected_asset, std::nullopt));
        for (const ClaimEventRecord& claim : claims) {
            if (claim.loss_event_id != loss.loss_id) continue;
            out.push_back(entry(loss.loss_id, "CLAIM", claim.claim_id, claim.insured));
        }
        for (const std::string& id : loss.triggering_decision_ids) {
            const DecisionRecord* d = nullptr;
            for (const DecisionRecord& candidate : decisions) {
                if (candidate.decision_id == id) {
                    d = &candidate;
                    break;
                }
            }
            if (d == nullptr) continue;
            out.push_back(entry(loss.loss_id, "DECISION", d->decision_id, d->actor_principal));
            out.push_back(entry(loss.loss_id, "MODEL", version_text(d->model_version_ref),
                                chain_text(*d, &ResponsibilityChain::model_owner)));
            out.push_back(entry(loss.loss_id, "POLICY", version_text(d->policy_version_ref),
                                chain_text(*d, &ResponsibilityChain::policy_owner)));
            for (const auto& [authority_id, grant] : grants) {
                if (grant.granted_to == d->actor_principal) {
                    out.push_back(entry(loss.loss_id, "AUTHORITY",
                                        grant.granted_by + " " + kArrow + " " + grant.granted_to,
                                        d->actor_principal));
                    break;
                }
            }
            // The chain's fields in their order, with their types.
            for (const ChainField& field : kChainFields) {
                if (!chain_text(*d, field.field)) continue;
                out.push_back(entry(loss.loss_id, "RESPONSIBILITY:" + std::string(field.responsibility_type),
                                    d->decision_id, chain_text(*d, field.field)));
            }
        }
    }
    return out;
}

TEST(BuildLossLineageIndex, AgreesWithThePlainScansOnRandomRecords) {
    // Few ids and principals, so that repeated loss, claim and decision ids and
    // actors with several grants are frequent.
    std::mt19937 random(7);
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const std::string ids[] = {"x", "y", "z", ""};
    const auto some_text = [&]() -> OptText {
        if (pick(3) == 0) return std::nullopt;
        return ids[pick(4)];
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<LossEventRecord> losses(pick(4));
        for (LossEventRecord& loss : losses) {
            loss.loss_id = ids[pick(4)];
            loss.affected_asset = ids[pick(4)];
            for (std::uint32_t k = pick(4); k > 0; --k) loss.triggering_decision_ids.push_back(ids[pick(4)]);
        }
        std::vector<ClaimEventRecord> claims(pick(5));
        for (ClaimEventRecord& claim : claims) {
            claim.claim_id = ids[pick(4)];
            claim.loss_event_id = ids[pick(4)];
            claim.insured = ids[pick(4)];
        }
        std::vector<DecisionRecord> decisions(pick(5));
        for (DecisionRecord& decision : decisions) {
            decision.decision_id = ids[pick(4)];
            decision.actor_principal = ids[pick(4)];
            decision.model_version_ref = {ids[pick(4)], pick(3)};
            decision.policy_version_ref = {ids[pick(4)], pick(3)};
            if (pick(3) != 0) {
                decision.responsibility_chain =
                    ResponsibilityChain{some_text(), some_text(), some_text(), some_text(),
                                        some_text(), some_text(), some_text(), 0};
            }
        }
        std::map<std::string, GrantRecord> grants;
        for (std::uint32_t k = pick(5); k > 0; --k) {
            // A braced list draws in order, as function arguments need not.
            const std::uint32_t draw[] = {pick(4), pick(4), pick(4)};
            grants.insert_or_assign("g" + ids[draw[0]],
                                    GrantRecord{.granted_by = ids[draw[1]], .granted_to = ids[draw[2]]});
        }
        const std::vector<LossLineageEntry> index = build_loss_lineage_index(losses, claims, decisions, grants);
        EXPECT_EQ(index, scanned_lineage(losses, claims, decisions, grants)) << "round " << round;
        // Sized before it is filled, so it never grows past its entries.
        EXPECT_EQ(index.capacity(), index.size()) << "round " << round;
    }
}

}  // namespace
}  // namespace vyr

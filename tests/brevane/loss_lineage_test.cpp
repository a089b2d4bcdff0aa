/*
 * Checks the loss lineage index by writing its runs out as single records and comparing them with
 * hand-written lists and with a model made of plain nested scans. The helper lineage prepares what
 * the builder is given, with decisions in id order and grants in authority_id order, then builds
 * the index and visits it. The model, scanned_lineage, makes its entries loss by loss and sorts
 * them stably at the end. Both sides are compared as sequences, so the number and order of entries
 * count as much as their contents.
 */
#include "brevane/loss_lineage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "brevane/astate.hpp"
#include "brevane/chain_fields.hpp"

namespace vyr {
namespace {

const std::string kArrow = "\xE2\x86\x92";  // U+2192 as UTF-8

// The principal stays optional: an absent one and an empty text are unequal when entries are
// compared, although the index's order treats them as the same.
LossLineageEntry entry(std::string loss, std::string layer, std::string reference, OptText principal) {
    return {.loss_event_id = std::move(loss),
            .layer = std::move(layer),
            .reference = std::move(reference),
            .principal = std::move(principal)};
}

// The result points into events, so that vector must neither grow nor go away while the list is in
// use.
template <class Event>
std::vector<const Event*> pointers(const std::vector<Event>& events) {
    std::vector<const Event*> list;
    for (const Event& event : events) list.push_back(&event);
    return list;
}

using Grants = std::map<std::string, Grant>;

// The index's entries as records, each of a run as many times as the run says.
std::vector<LossLineageEntry> lineage(const std::vector<LossEvent>& losses, const std::vector<ClaimEvent>& claims,
                                      const std::vector<Decision>& decisions, Grants grants) {
    // The tests give an authority's id only as the map key, so it is copied into each grant here.
    // That is why grants comes by value: the caller's map stays as it was, and the pointers refer
    // to this function's copy, which lives until the return. The map iterates by key, which puts
    // the list in authority_id order.
    std::vector<const Grant*> grant_list;
    for (auto& [authority_id, grant] : grants) {
        grant.authority_id = authority_id;
        grant_list.push_back(&grant);
    }
    // The decisions by id, those that share one in list order.
    std::vector<const Decision*> decisions_by_id = pointers(decisions);
    // Stability matters because a triggering id links to the first decision that has it. With two
    // decisions "d1", alice's before bob's, an unstable sort could put bob's first and change
    // every entry made from it.
    std::stable_sort(decisions_by_id.begin(), decisions_by_id.end(),
                     [](const Decision* a, const Decision* b) { return a->decision_id < b->decision_id; });
    // Losses and claims go in as the test lists them, so bringing their entries into order is left
    // to the index: claims listed as c2, c1 must come out as c1, c2.
    const LossLineage index = build_loss_lineage_index(pointers(losses), pointers(claims), decisions_by_id, grant_list);
    std::vector<LossLineageEntry> entries;
    // The visitor gets each entry with the length of its run. A run of no entries would vanish
    // from the expanded list without a trace, so it is checked for here.
    visit_loss_lineage(index, [&entries](const LossLineageEntryView& e, std::uint64_t times) {
        EXPECT_GT(times, 0u);
        OptText principal;
        // The text is copied out of the view, and an absent principal stays absent instead of
        // turning into an empty text.
        if (e.principal) principal = std::string(*e.principal);
        // A run of 2 becomes two equal records, so the expected lists can be written without
        // regard to how the index groups them.
        for (; times > 0; --times) {
            entries.push_back(
                entry(std::string(e.loss_event_id), std::string(e.layer), std::string(e.reference), principal));
        }
    });
    return entries;
}

// The index's order: loss, layer, reference, then principal with an absent
// one as the empty text; entries that tie keep the order they were made in.
void order_stably(std::vector<LossLineageEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // std::tie holds references, so the two substituted texts need names that last through the
        // comparison. With "" standing in for an absent principal, neither of two such entries is
        // less than the other, and the stable sort leaves them as they were.
        const std::string pa = a.principal.value_or(""), pb = b.principal.value_or("");
        return std::tie(a.loss_event_id, a.layer, a.reference, pa) <
               std::tie(b.loss_event_id, b.layer, b.reference, pb);
    });
}

// The triggering id "nobody" matches no decision and adds nothing, while the asset entry is there
// regardless. Claims c9 and c0 name other losses, one sorting after L1 and one before it, so the
// claims of L1 have to be picked out from between them.
TEST(LossLineage, LossWithoutLinkedDecisionsGivesAssetAndItsClaims) {
    const std::vector<LossEvent> losses{
        {.loss_id = "L1", .affected_asset = "vault", .triggering_decision_ids = {"nobody"}}};
    const std::vector<ClaimEvent> claims{
        {.claim_id = "c2", .loss_event_id = "L1", .insured = "acme"},
        {.claim_id = "c9", .loss_event_id = "L7", .insured = "other"},
        {.claim_id = "c1", .loss_event_id = "L1", .insured = "acme"},
        {.claim_id = "c0", .loss_event_id = "L0", .insured = "other"},
    };
    const std::vector<LossLineageEntry> expected{
        entry("L1", "ASSET", "vault", std::nullopt),
        entry("L1", "CLAIM", "c1", "acme"),
        entry("L1", "CLAIM", "c2", "acme"),
    };
    EXPECT_EQ(lineage(losses, claims, {}, {}), expected);
}

// The loss lists d1 twice, and both listings link to alice's decision, the first with that id, so
// bob appears nowhere. The id "missing" is skipped. One listing gives eight entries: four for the
// decision, model, policy and authority, and four from the chain's fields. With the asset that
// makes 1 + 2 * 8 = 17.
TEST(LossLineage, LinksFirstDecisionOfAnIdOncePerListingWithItsLayers) {
    const std::vector<LossEvent> losses{
        {.loss_id = "L1", .affected_asset = "vault", .triggering_decision_ids = {"d1", "missing", "d1"}}};
    const std::vector<Decision> decisions{
        {.at_ms = 4,
         .decision_id = "d1",
         .actor_principal = "alice",
         .model_version_ref = {.id = "m", .version = 10},
         .policy_version_ref = {.id = "p", .version = 0},
         .responsibility_chain =
             ResponsibilityChain{
                 .actor = "alice", .policy_owner = "po", .model_owner = "mo", .delegated_from = "boss"}},
        {.at_ms = 5, .decision_id = "d1", .actor_principal = "bob"},
    };
    // The smallest authority_id among alice's grants, whatever its status.
    const Grants grants{
        {"g2", {.granted_by = "root", .granted_to = "alice"}},
        {"g1", {.granted_by = "old", .granted_to = "alice"}},
        {"g0", {.granted_by = "root", .granted_to = "bob"}},
    };
    // Each entry twice, once per listing.
    const std::vector<LossLineageEntry> expected{
        entry("L1", "ASSET", "vault", std::nullopt),
        entry("L1", "AUTHORITY", "old " + kArrow + " alice", "alice"),
        entry("L1", "AUTHORITY", "old " + kArrow + " alice", "alice"),
        entry("L1", "DECISION", "d1", "alice"),
        entry("L1", "DECISION", "d1", "alice"),
        entry("L1", "MODEL", "m:10", "mo"),
        entry("L1", "MODEL", "m:10", "mo"),
        entry("L1", "POLICY", "p:0", "po"),
        entry("L1", "POLICY", "p:0", "po"),
        entry("L1", "RESPONSIBILITY:EXECUTION", "d1", "alice"),
        entry("L1", "RESPONSIBILITY:EXECUTION", "d1", "alice"),
        entry("L1", "RESPONSIBILITY:MODEL", "d1", "mo"),
        entry("L1", "RESPONSIBILITY:MODEL", "d1", "mo"),
        entry("L1", "RESPONSIBILITY:OVERSIGHT", "d1", "boss"),
        entry("L1", "RESPONSIBILITY:OVERSIGHT", "d1", "boss"),
        entry("L1", "RESPONSIBILITY:POLICY", "d1", "po"),
        entry("L1", "RESPONSIBILITY:POLICY", "d1", "po"),
    };
    EXPECT_EQ(lineage(losses, {}, decisions, grants), expected);
}

TEST(LossLineage, DecisionWithoutChainOrGrantGivesThreeLayers) {
    const std::vector<LossEvent> losses{
        {.loss_id = "L1", .affected_asset = "b", .triggering_decision_ids = {"d1"}},
        {.loss_id = "L1", .affected_asset = "a", .triggering_decision_ids = {"d2"}},
    };
    // The version is written as an unsigned decimal number, up to the largest 32-bit value, and an
    // empty id still keeps its colon, as in ":7". The chain of d2 holds only delegated_from, so it
    // adds one OVERSIGHT entry and leaves the principals of MODEL and POLICY absent.
    const std::vector<Decision> decisions{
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
    // The only grant is to alice, who took neither decision, so no AUTHORITY entry is expected.
    const Grants grants{{"g1", {.granted_by = "root", .granted_to = "alice"}}};
    // A loss_id seen twice gives its full set again, by layer and reference.
    const std::vector<LossLineageEntry> expected{
        entry("L1", "ASSET", "a", std::nullopt),
        entry("L1", "ASSET", "b", std::nullopt),
        entry("L1", "DECISION", "d1", "carol"),
        entry("L1", "DECISION", "d2", "dave"),
        entry("L1", "MODEL", "m:1", std::nullopt),
        entry("L1", "MODEL", "m:4294967295", std::nullopt),
        entry("L1", "POLICY", ":7", std::nullopt),
        entry("L1", "POLICY", "p:1", std::nullopt),
        entry("L1", "RESPONSIBILITY:OVERSIGHT", "d2", "erin"),
    };
    EXPECT_EQ(lineage(losses, {}, decisions, grants), expected);
}

TEST(LossLineage, NoLossesGiveNoEntries) {
    // A claim is reached only through a loss with its loss_event_id, so by itself it gives
    // nothing.
    const std::vector<ClaimEvent> claims{{.claim_id = "c1", .loss_event_id = "L1"}};
    EXPECT_TRUE(lineage({}, claims, {}, {}).empty());
}

// Losses that share a loss_id each give every claim of that id: one claim
// entry per loss and claim, all equal for one claim.
TEST(LossLineage, LossesSharingAnIdGiveEachClaimOncePerLoss) {
    std::vector<LossEvent> losses;
    std::vector<ClaimEvent> claims;
    for (int i = 0; i < 3; ++i) {
        losses.push_back(
            {.loss_id = "L", .affected_asset = "asset-" + std::to_string(i), .triggering_decision_ids = {"d"}});
        // The ids are made in falling order, c-2, c-1, c-0, so the index has to sort the claims
        // and cannot pass by keeping list order.
        claims.push_back({.claim_id = "c-" + std::to_string(2 - i), .loss_event_id = "L", .insured = "i"});
    }
    const std::vector<Decision> decisions{{.decision_id = "d", .actor_principal = "a"}};
    std::vector<LossLineageEntry> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(entry("L", "ASSET", "asset-" + std::to_string(i), std::nullopt));
    for (int i = 0; i < 3; ++i) {
        // Nine claim entries, three claims for each of three losses. They are grouped by claim and
        // not by loss, because the losses share one id and the reference is the next part of the
        // order that differs.
        for (int loss = 0; loss < 3; ++loss) expected.push_back(entry("L", "CLAIM", "c-" + std::to_string(i), "i"));
    }
    for (const char* layer : {"DECISION", "MODEL", "POLICY"}) {
        for (int loss = 0; loss < 3; ++loss) {
            // The decision leaves its version references at their defaults, an empty id and
            // version 0, which read ":0". It has no chain either, so only the DECISION entries
            // carry a principal.
            expected.push_back(entry("L", layer, std::string(layer) == "DECISION" ? "d" : ":0",
                                     std::string(layer) == "DECISION" ? OptText("a") : std::nullopt));
        }
    }
    EXPECT_EQ(lineage(losses, claims, decisions, {}), expected);
}

// In MODEL and POLICY an absent and an empty principal tie: such entries keep
// the order of the namings that made them, across losses and repeats.
TEST(LossLineage, TiedEntriesKeepTheOrderOfTheirNamings) {
    // Both decisions have the same model and policy references. The first has no chain, which
    // gives an absent principal, and the second has a chain with empty texts, so their MODEL
    // entries are equal in everything the order looks at.
    const std::vector<Decision> decisions{
        {.decision_id = "absent", .model_version_ref = {"m", 1}, .policy_version_ref = {"p", 1}},
        {.decision_id = "empty",
         .model_version_ref = {"m", 1},
         .policy_version_ref = {"p", 1},
         .responsibility_chain = ResponsibilityChain{.policy_owner = "", .model_owner = ""}},
    };
    const std::vector<LossEvent> losses{
        {.at_ms = 1, .loss_id = "L", .triggering_decision_ids = {"empty", "absent", "absent"}},
        {.at_ms = 2, .loss_id = "L", .triggering_decision_ids = {"empty"}},
    };
    std::vector<OptText> model_principals;
    for (const LossLineageEntry& e : lineage(losses, {}, decisions, {})) {
        if (e.layer == "MODEL") model_principals.push_back(e.principal);
    }
    // The namings run empty, absent, absent in the first loss and empty in the second. The last ""
    // equals the first one, but it must not be joined to it, because the two absent ones were made
    // in between.
    EXPECT_EQ(model_principals, (std::vector<OptText>{"", std::nullopt, std::nullopt, ""}));
}

// The lineage as the plain scans: the losses by id, the claims once per loss,
// the decisions once per triggering id and the grants once per linked decision.
std::vector<LossLineageEntry> scanned_lineage(const std::vector<LossEvent>& losses,
                                              const std::vector<ClaimEvent>& claims,
                                              const std::vector<Decision>& decisions, const Grants& grants) {
    const auto version_text = [](const VersionRef& ref) { return ref.id + ":" + std::to_string(ref.version); };
    // The member pointer picks the field. A decision without a chain and a chain without that
    // field both give an absent text.
    const auto chain_text = [](const Decision& d, OptText ResponsibilityChain::*field) -> OptText {
        return d.responsibility_chain ? (*d.responsibility_chain).*field : std::nullopt;
    };
    std::vector<LossLineageEntry> out;
    // Losses are taken in list order. Where several share an id, this decides the order of their
    // tied entries, and the stable sort at the end keeps it.
    for (const LossEvent& loss : losses) {
        out.push_back(entry(loss.loss_id, "ASSET", loss.affected_asset, std::nullopt));
        for (const ClaimEvent& claim : claims) {
            if (claim.loss_event_id != loss.loss_id) continue;
            out.push_back(entry(loss.loss_id, "CLAIM", claim.claim_id, claim.insured));
        }
        for (const std::string& id : loss.triggering_decision_ids) {
            const Decision* d = nullptr;
            for (const Decision& candidate : decisions) {
                if (candidate.decision_id == id) {
                    d = &candidate;
                    // Stopping at the first match makes the earliest decision in list order win,
                    // which is the one the stable sort in lineage puts first for its id.
                    break;
                }
            }
            if (d == nullptr) continue;
            out.push_back(entry(loss.loss_id, "DECISION", d->decision_id, d->actor_principal));
            out.push_back(entry(loss.loss_id, "MODEL", version_text(d->model_version_ref),
                                chain_text(*d, &ResponsibilityChain::model_owner)));
            out.push_back(entry(loss.loss_id, "POLICY", version_text(d->policy_version_ref),
                                chain_text(*d, &ResponsibilityChain::policy_owner)));
            // The map runs by authority_id, so stopping at the first match picks the smallest id
            // among the actor's grants. A linked decision therefore gives at most one AUTHORITY
            // entry, however many grants its actor has.
            for (const auto& [authority_id, grant] : grants) {
                if (grant.granted_to == d->actor_principal) {
                    out.push_back(entry(loss.loss_id, "AUTHORITY",
                                        grant.granted_by + " " + kArrow + " " + grant.granted_to, d->actor_principal));
                    break;
                }
            }
            // The chain's fields in their order, with their types.
            for (const ChainField& field : kChainFields) {
                // Only an absent field is passed over. A field that holds an empty text still
                // gives an entry, with an empty principal.
                if (!chain_text(*d, field.field)) continue;
                out.push_back(entry(loss.loss_id, "RESPONSIBILITY:" + std::string(field.responsibility_type),
                                    d->decision_id, chain_text(*d, field.field)));
            }
        }
    }
    order_stably(out);
    return out;
}

TEST(LossLineage, IsThePlainScansSortedStablyOnRandomRecords) {
    // Few ids and principals, so that repeated loss, claim and decision ids and
    // actors with several grants are frequent.
    std::mt19937 random(7);
    // Gives 0 to n - 1 from a fixed seed, so the round number printed on a failure leads to the
    // same records on the next run.
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const std::string ids[] = {"x", "y", "z", ""};
    // One draw in three is absent, and 2/3 * 1/4 = 1/6 are empty, so the tie between absent and
    // empty principals keeps coming up.
    const auto some_text = [&]() -> OptText {
        if (pick(3) == 0) return std::nullopt;
        return ids[pick(4)];
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<LossEvent> losses(pick(4));
        for (LossEvent& loss : losses) {
            loss.loss_id = ids[pick(4)];
            loss.affected_asset = ids[pick(4)];
            // Up to three ids are drawn from the same four as the decisions' ids. Repeated
            // listings are thus common, and so are ids that no decision has.
            for (std::uint32_t k = pick(4); k > 0; --k) loss.triggering_decision_ids.push_back(ids[pick(4)]);
        }
        std::vector<ClaimEvent> claims(pick(5));
        for (ClaimEvent& claim : claims) {
            claim.claim_id = ids[pick(4)];
            claim.loss_event_id = ids[pick(4)];
            claim.insured = ids[pick(4)];
        }
        std::vector<Decision> decisions(pick(5));
        for (Decision& decision : decisions) {
            decision.decision_id = ids[pick(4)];
            decision.actor_principal = ids[pick(4)];
            decision.model_version_ref = {ids[pick(4)], pick(3)};
            decision.policy_version_ref = {ids[pick(4)], pick(3)};
            if (pick(3) != 0) {
                decision.responsibility_chain = ResponsibilityChain{some_text(), some_text(), some_text(), some_text(),
                                                                    some_text(), some_text(), some_text(), 0};
            }
        }
        Grants grants;
        for (std::uint32_t k = pick(5); k > 0; --k) {
            // A braced list draws in order, as function arguments need not.
            const std::uint32_t draw[] = {pick(4), pick(4), pick(4)};
            // A repeated key replaces the earlier grant, so each authority_id occurs once, as the
            // map requires. The empty id gives the key "g", which sorts before "gx", "gy" and
            // "gz".
            grants.insert_or_assign("g" + ids[draw[0]], Grant{.granted_by = ids[draw[1]], .granted_to = ids[draw[2]]});
        }
        EXPECT_EQ(lineage(losses, claims, decisions, grants), scanned_lineage(losses, claims, decisions, grants))
            << "round " << round;
    }
}

}  // namespace
}  // namespace vyr

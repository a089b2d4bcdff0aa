/*
 * Checks that the text written straight from a ReplaySnapshot, which points at events, equals the
 * canonical JSON of the same snapshot held as records. A Pair owns both sides: the event lists and
 * a twin filled by hand. snapshot() builds the pointing side from the lists, written() gathers its
 * text from a head and one of two tails, and expect_same_texts_and_digests() compares both texts
 * and then both digests. The signing message has to be known before the state id, because the text
 * behind the state id contains it. Each snapshot points into its Pair, which must outlive it.
 */
#include "brevane/snapshot_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/snapshot_samples.hpp"

namespace vyr {
namespace {

const std::string kArrow = "\xE2\x86\x92";  // U+2192 as UTF-8

// Keeps the vector's order. The addresses hold only while the vector lives and does not grow, so
// pass a member of a Pair that stays put, not a temporary.
template <class Event>
std::vector<const Event*> pointers(const std::vector<Event>& events) {
    std::vector<const Event*> list;
    for (const Event& event : events) list.push_back(&event);
    return list;
}

// A replay's snapshot, held as the events that it refers to, beside the same
// snapshot held as records (its twin), written out by hand from the rules.
struct Pair {
    // Indexes passed to snapshot() count into this list, and the lineage builder gets every grant
    // here, active or not.
    std::vector<Grant> grants;
    std::vector<PolicyAmend> policy_versions;
    std::vector<ModelRegister> model_versions;
    std::vector<Decision> decisions;
    std::vector<AuthoritySuspend> suspensions;
    std::vector<AuthorityExpire> expiries;
    std::vector<LossEvent> losses;
    std::vector<ClaimEvent> claims;
    std::vector<Consequence> consequences;
    std::vector<EnterpriseAcquisition> acquisitions;
    std::vector<ModelInfluenceRecord> influences;
    std::vector<EnterpriseDissolution> dissolutions;
    // Runs parallel to twin.active_revocations: id i takes its time from the twin's entry i, so
    // the twin needs at least as many revocations as there are ids here.
    std::vector<std::string> revoked_ids;
    std::vector<std::string> policies;
    // Starting from the sample with no records makes a default Pair the empty case, with both
    // sides already in agreement.
    AuthorityStateSnapshot twin = empty_snapshot();

    // The grants in authority_id order, those in `active` as the active ones.
    ReplaySnapshot snapshot(const std::vector<std::size_t>& active, const std::vector<std::size_t>& principals) const {
        ReplaySnapshot s{
            .timestamp_t_ms = twin.timestamp_t_ms, .computed_at_ms = twin.computed_at_ms, .tenant_id = twin.tenant_id};
        for (const std::size_t i : principals) s.principals_with_authority.push_back(&grants[i]);
        for (const std::size_t i : active) s.active_grants.push_back(&grants[i]);
        for (std::size_t i = 0; i < revoked_ids.size(); ++i) {
            s.active_revocations.push_back({revoked_ids[i], twin.active_revocations[i].revoked_at_ms});
        }
        for (const std::string& policy : policies) s.active_policies.push_back(policy);
        s.active_policy_versions = pointers(policy_versions);
        s.active_model_versions = pointers(model_versions);
        s.decisions_up_to = pointers(decisions);
        s.decisions_by_id = s.decisions_up_to;
        // Decisions with the same id keep their order from decisions_up_to, which a plain sort
        // would not promise.
        std::stable_sort(s.decisions_by_id.begin(), s.decisions_by_id.end(),
                         [](const Decision* a, const Decision* b) { return a->decision_id < b->decision_id; });
        s.active_suspensions = pointers(suspensions);
        s.expired_authorities = pointers(expiries);
        // The builder runs here while the twin's index is written by hand, so the comparison
        // checks the entries themselves as well as their text.
        s.responsibility_index = build_responsibility_index(s.decisions_up_to);
        s.loss_events = pointers(losses);
        s.claim_events = pointers(claims);
        // Has to follow the sort above, since the builder is given decisions_by_id. The list of
        // grant pointers is a temporary that ends with this statement; the grants themselves live
        // on in the Pair.
        s.loss_lineage_index =
            build_loss_lineage_index(s.loss_events, s.claim_events, s.decisions_by_id, pointers(grants));
        s.consequences = pointers(consequences);
        s.acquisitions = pointers(acquisitions);
        s.model_influences = pointers(influences);
        // Only the last entry of the list reaches the snapshot.
        if (!dissolutions.empty()) s.dissolution = &dissolutions.back();
        return s;
    }
};

// Every list filled, with optional members present and absent, a float that
// is not finite and texts that need escapes.
Pair full_pair() {
    Pair p;
    // An empty supervisor still counts as present. It yields the twin's entry for d2 with an empty
    // principal and type SUPERVISION, and the time in that entry is the chain's 4, not the
    // decision's 6.
    const ResponsibilityChain chain{.supervisor = "", .responsibility_timestamp_ms = 4};
    // g1 has the largest 64-bit expiry, 2^64 - 1, and a quote in its grantee; g2 has expiry 0 and
    // no scope, which the twin shows as an empty list.
    p.grants = {
        {.at_ms = 1,
         .authority_id = "g1",
         .granted_by = "root",
         .granted_to = "p\"1",
         .scope = {"read", "\u2192"},
         .effective_expiry_at_ms = 18446744073709551615ull},
        {.at_ms = 2, .authority_id = "g2", .granted_by = "p1", .granted_to = "p2", .effective_expiry_at_ms = 0}};
    p.revoked_ids = {"g0"};
    p.policies = {"pol\n", "pol-b"};
    p.policy_versions = {
        {.at_ms = 9, .policy_id = "pol", .new_version = 2, .content_hash = "h", .amended_by = "admin"}};
    p.model_versions = {{.at_ms = 3,
                         .model_id = "m",
                         .version = 4294967295u,
                         .weight_hash = "w",
                         .training_fingerprint = "tf",
                         .registered_by = "ops"}};
    // d1 leaves out parents, chain and inputs hash while d2 sets all three, so one list covers
    // both forms.
    p.decisions = {{.at_ms = 5,
                    .decision_id = "d1",
                    .actor_principal = "p2",
                    .capability = "cap",
                    .subject = "sub",
                    .model_version_ref = {"m", 1},
                    .policy_version_ref = {"pol", 2},
                    .outcome = "allow"},
                   {.at_ms = 6,
                    .decision_id = "d2",
                    .actor_principal = "p2",
                    .capability = "cap",
                    .subject = "sub",
                    .model_version_ref = {"m", 1},
                    .policy_version_ref = {"pol", 2},
                    .outcome = "deny",
                    .parent_decision_ids = {"d1"},
                    .responsibility_chain = chain,
                    .inputs_hash = "ih"}};
    p.suspensions = {{.at_ms = 8, .authority_id = "g3", .suspended_by = "sec", .reason_category = "cat"}};
    p.expiries = {{.at_ms = 9, .authority_id = "g4", .expired_by = "clock"}};
    // Names d2 before d1. The loss record keeps that order, but the lineage is ordered by layer
    // and then by reference, so DECISION d1 comes before d2 there. Both decisions use m:1 and
    // pol:2 and have the same actor, and each still adds its own AUTHORITY, MODEL and POLICY
    // entry.
    p.losses = {{.at_ms = 10,
                 .loss_id = "l1",
                 .affected_asset = "asset",
                 .loss_amount = "1.5",
                 .loss_category = "fraud",
                 .triggering_decision_ids = {"d2", "d1"},
                 .recognized_by = "risk"}};
    p.claims = {{.at_ms = 12,
                 .claim_id = "c1",
                 .loss_event_id = "l1",
                 .claim_status = "open",
                 .insurer = "ins",
                 .insured = "acme",
                 .filed_by = "legal"}};
    // The byte 0x01 is a control character, which a JSON string may hold only as an escape.
    p.consequences = {{.at_ms = 14,
                       .consequence_id = "k1",
                       .consequence_type = "fine",
                       .consequence_severity = "high",
                       .affected_asset = "asset",
                       .description = "d\x01",
                       .recognized_by = "reg"}};
    p.acquisitions = {{.at_ms = 16,
                       .acquisition_id = "a1",
                       .acquirer_tenant_id = "t1",
                       .acquired_tenant_id = "t2",
                       .acquirer_root_principal = "r1",
                       .acquired_root_principal = "r2",
                       .inheritance_policy = "merge",
                       .recognized_by = "board"}};
    // Negative zero, 1e16 and infinity are values on which two number writers easily differ. The
    // comparison asks that both sides agree on them; it does not spell out their text.
    p.influences = {{.at_ms = 17,
                     .influence_id = "i1",
                     .decision_id = "d1",
                     .model_id = "m",
                     .model_version = 3,
                     .attribution_frame = "shap",
                     .feature_attribution = {{"age", "42", -0.0}},
                     .prediction_score = 1e16,
                     .decision_threshold = std::numeric_limits<double>::infinity(),
                     .counterfactual_probes = {{"age", "30", 0.1, true}},
                     .recognized_by = "ml"}};
    p.dissolutions = {{.at_ms = 18,
                       .dissolution_id = "x1",
                       .dissolved_tenant_id = "t1",
                       .dissolved_root_principal = "r1",
                       .dissolution_reason = "merged",
                       .successor_in_interest = "t9"}};

    // These records are filled by position, so the field order of each record type matters:
    // swapping two fields of the same type would still compile and put values under the wrong
    // keys.
    AuthorityStateSnapshot& s = p.twin;
    s.principals_with_authority = {{"p\"1", "g1", {"read", "\u2192"}}, {"p2", "g2", {}}};
    s.active_grants = {{"g1", "root", "p\"1", 18446744073709551615ull}, {"g2", "p1", "p2", 0}};
    // snapshot() reads this time back for the pointing side, so it has to be in place before that
    // call.
    s.active_revocations = {{"g0", 3}};
    s.active_policies = {"pol\n", "pol-b"};
    s.active_policy_versions = {{"pol", 2, "h", 9, "admin"}};
    s.active_model_versions = {{"m", 4294967295u, "w", "tf", 3, "ops"}};
    s.decisions_up_to = {{"d1", "p2", "cap", "sub", {"m", 1}, {"pol", 2}, "allow", 5},
                         {"d2", "p2", "cap", "sub", {"m", 1}, {"pol", 2}, "deny", 6, {"d1"}, chain, "ih"}};
    s.active_suspensions = {{"g3", 8, "sec", std::nullopt, "cat"}};
    s.expired_authorities = {{"g4", 9, "clock", std::nullopt}};
    s.responsibility_index = {{"d2", "", "SUPERVISION", 4, std::nullopt}};
    s.loss_events = {{"l1", "asset", "1.5", "fraud", {"d2", "d1"}, 10, "risk"}};
    s.claim_events = {{"c1", "l1", std::nullopt, "open", "ins", "acme", 12, "legal"}};
    // The actor p2 holds g2 from p1; d2 is named first.
    s.loss_lineage_index = {
        {"l1", "ASSET", "asset", std::nullopt},
        {"l1", "AUTHORITY", "p1 " + kArrow + " p2", "p2"},
        {"l1", "AUTHORITY", "p1 " + kArrow + " p2", "p2"},
        {"l1", "CLAIM", "c1", "acme"},
        {"l1", "DECISION", "d1", "p2"},
        {"l1", "DECISION", "d2", "p2"},
        {"l1", "MODEL", "m:1", std::nullopt},
        {"l1", "MODEL", "m:1", std::nullopt},
        {"l1", "POLICY", "pol:2", std::nullopt},
        {"l1", "POLICY", "pol:2", std::nullopt},
        {"l1", "RESPONSIBILITY:SUPERVISION", "d2", ""},
    };
    s.consequences = {{"k1", "fine", "high", {}, "asset", std::nullopt, "d\x01", 14, "reg", std::nullopt}};
    s.acquisitions = {{"a1", "t1", "t2", "r1", "r2", "merge", 16, "board"}};
    s.model_influences = {{"i1",
                           "d1",
                           "m",
                           3,
                           "shap",
                           {{"age", "42", -0.0}},
                           1e16,
                           std::numeric_limits<double>::infinity(),
                           {{"age", "30", 0.1, true}},
                           17,
                           "ml"}};
    s.dissolution = DissolutionRecord{"x1", "t1", "r1", "merged", "t9", 18};
    return p;
}

// Many losses that share one loss_id, each naming one decision, and many
// claims of that id: far more entries than a chunk holds, most of them repeats.
Pair shared_loss_pair(int losses, int claims) {
    // Every loss matches every claim through the id L, so the lineage grows with losses times
    // claims. For 1000 losses and 60 claims it has 1000 ASSET, 60000 CLAIM and 1000 each of
    // DECISION, MODEL and POLICY entries, 64000 in all. With no grant and no chain there are no
    // AUTHORITY or RESPONSIBILITY entries.
    Pair p;
    p.decisions = {{.at_ms = 2,
                    .decision_id = "d",
                    .actor_principal = "a",
                    .model_version_ref = {"m", 1},
                    .policy_version_ref = {"p", 1}}};
    for (int i = 0; i < losses; ++i) {
        p.losses.push_back({.at_ms = 10,
                            .loss_id = "L",
                            .affected_asset = "asset-" + std::to_string(i),
                            .triggering_decision_ids = {"d"}});
    }
    for (int i = 0; i < claims; ++i) {
        p.claims.push_back({.at_ms = 10, .claim_id = "c-" + std::to_string(i), .loss_event_id = "L", .insured = "i"});
    }
    AuthorityStateSnapshot& s = p.twin;
    s.decisions_up_to = {{"d", "a", "", "", {"m", 1}, {"p", 1}, "", 2}};
    for (const LossEvent& loss : p.losses) {
        s.loss_events.push_back({"L", loss.affected_asset, std::nullopt, "", {"d"}, 10, ""});
    }
    for (const ClaimEvent& claim : p.claims) {
        s.claim_events.push_back({claim.claim_id, "L", std::nullopt, "", std::nullopt, "i", 10, ""});
    }
    std::vector<std::string> assets;
    for (const LossEvent& loss : p.losses) assets.push_back(loss.affected_asset);
    std::vector<std::string> claim_ids;
    for (const ClaimEvent& claim : p.claims) claim_ids.push_back(claim.claim_id);
    // The order is that of text, not of numbers: asset-10 comes before asset-2.
    std::sort(assets.begin(), assets.end());
    std::sort(claim_ids.begin(), claim_ids.end());
    for (const std::string& asset : assets) s.loss_lineage_index.push_back({"L", "ASSET", asset, std::nullopt});
    // The claim is the outer loop because entries are ordered by reference: all repeats of c-0
    // come before the first c-1.
    for (const std::string& claim_id : claim_ids) {
        for (int i = 0; i < losses; ++i) s.loss_lineage_index.push_back({"L", "CLAIM", claim_id, "i"});
    }
    for (int i = 0; i < losses; ++i) s.loss_lineage_index.push_back({"L", "DECISION", "d", "a"});
    for (int i = 0; i < losses; ++i) s.loss_lineage_index.push_back({"L", "MODEL", "m:1", std::nullopt});
    for (int i = 0; i < losses; ++i) s.loss_lineage_index.push_back({"L", "POLICY", "p:1", std::nullopt});
    return p;
}

// Takes the tail as a parameter because both hashed texts begin with the same head. Each piece is
// only a view, so the sink copies it. Reading the text before flush() could miss what the chunks
// still hold.
std::string written(const ReplaySnapshot& snapshot, void (*tail)(const ReplaySnapshot&, TextChunks&)) {
    std::string text;
    const ByteSink sink = [&text](std::string_view piece) { text.append(piece); };
    TextChunks chunks(sink);
    write_snapshot_head(snapshot, chunks);
    tail(snapshot, chunks);
    chunks.flush();
    return text;
}

// The texts of the twin's value that the two digests hash, and the digests.
void expect_same_texts_and_digests(ReplaySnapshot snapshot, AuthorityStateSnapshot twin, const char* name) {
    // The signing text leaves these two members out entirely; emptying them would give a different
    // text.
    JsonObject signing = write_snapshot(twin);
    signing.erase("signature_envelope");
    signing.erase("state_id");
    EXPECT_EQ(written(snapshot, write_signing_tail), canonical_json(signing)) << name;
    const std::string signing_message = compute_signing_message(write_snapshot(twin));

    // Both sides get the message now, since the envelope is part of the text for the state id.
    twin.signature_envelope.signing_message = signing_message;
    snapshot.signature_envelope.signing_message = signing_message;
    JsonObject state = write_snapshot(twin);
    // Unlike in the signing text, state_id stays as a member here, with an empty value.
    state.insert_or_assign("state_id", "");
    EXPECT_EQ(written(snapshot, write_state_id_tail), canonical_json(state)) << name;

    // Cleared so that the check below sees a value that fill_snapshot_digests() computed, not the
    // one copied in above.
    snapshot.signature_envelope.signing_message.clear();
    fill_snapshot_digests(snapshot);
    EXPECT_EQ(snapshot.signature_envelope.signing_message, signing_message) << name;
    EXPECT_EQ(snapshot.state_id, compute_state_id(write_snapshot(twin))) << name;
}

TEST(SnapshotText, IsTheCanonicalTextOfTheSnapshotHeldAsRecords) {
    const Pair full = full_pair();
    expect_same_texts_and_digests(full.snapshot({0, 1}, {0, 1}), full.twin, "full");
    const Pair empty;
    expect_same_texts_and_digests(empty.snapshot({}, {}), empty.twin, "empty");
}

TEST(SnapshotText, WritesListsLongerThanAChunkWithTheirRepeats) {
    const Pair shared = shared_loss_pair(1000, 60);
    expect_same_texts_and_digests(shared.snapshot({}, {}), shared.twin, "shared loss");
}

}  // namespace
}  // namespace vyr

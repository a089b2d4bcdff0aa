/*
 * Checks how a replay is turned into a list of six named checks and one score from 0 to 100. The
 * score is the weight of the passed checks as a percentage of the total weight, with the fraction
 * dropped. Two Critical checks weigh 3 each, three Warning ones 2 each and the Info one 1, so the
 * total is 13. Tests start from an empty snapshot or from a fixture whose one decision is fully
 * covered, break something, then look at the affected check and the score. Checks are picked by
 * index, so their order matters too.
 */
#include "brevane/confidence.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vyr {
namespace {

// The expected checks are compared whole, notes included, so a change of wording in a note has to
// be made here as well.
const ConfidenceCheck kChainPassed{
    .name = "authority_chain", .passed = true, .severity = "Critical", .note = "All grants traced to root."};
// Expected as failed even for an empty or healthy replay. Its weight of 3 is therefore missing
// from every score, which caps it at 10 of 13, or 76.
const ConfidenceCheck kSignaturesFailed{
    .name = "signatures_verified_at_replay",
    .passed = false,
    .severity = "Critical",
    .note =
        "Phase E lock: AuthEvent.signature is stored but not verified at replay ingestion. Standalone L9 "
        "verifier will close this."};
// This check and the three after it also pass when there are no decisions, since nothing then
// fails to resolve.
const ConfidenceCheck kPolicyPassed{.name = "policy_versions_present",
                                    .passed = true,
                                    .severity = "Warning",
                                    .note =
                                        "Every decision's policy_version_ref resolves to a registered policy "
                                        "version (or no decisions emitted)."};
const ConfidenceCheck kModelPassed{.name = "model_versions_present",
                                   .passed = true,
                                   .severity = "Warning",
                                   .note =
                                       "Every decision's model_version_ref resolves to a registered model "
                                       "version (or no decisions emitted)."};
const ConfidenceCheck kLineagePassed{
    .name = "decision_lineage_resolves",
    .passed = true,
    .severity = "Info",
    .note = "Every decision's parent_decision_ids resolve to earlier decisions in the snapshot."};
const ConfidenceCheck kAuthorityPassed{
    .name = "decisions_during_active_authority",
    .passed = true,
    .severity = "Warning",
    .note = "Every decision was made while the actor's authority was in a valid lifecycle state."};

TEST(SeverityWeight, WeighsExactSeverityTexts) {
    EXPECT_EQ(severity_weight("Critical"), 3u);
    EXPECT_EQ(severity_weight("Warning"), 2u);
    EXPECT_EQ(severity_weight("Info"), 1u);
    // Matching is case-sensitive, and a text that is not recognised, the empty one included,
    // weighs as little as "Info".
    EXPECT_EQ(severity_weight("critical"), 1u);
    EXPECT_EQ(severity_weight(""), 1u);
}

// With nothing to object to, 10 of 13 passes: 1000 / 13 is 76.9, cut to 76 rather than rounded to
// 77.
TEST(ComputeConfidence, EmptyReplayScoresTheMaximum) {
    const Confidence expected{
        .score = 76,
        .checks = {kChainPassed, kSignaturesFailed, kPolicyPassed, kModelPassed, kLineagePassed, kAuthorityPassed},
    };
    EXPECT_EQ(compute_confidence(ReplaySnapshot{}, 0, {}), expected);
}

// The second argument is the number of excluded grants, which reappears in the note. Losing a
// second Critical check leaves 7 of 13, or 53.8, cut to 53. The snapshot is empty, so the count
// alone fails the check.
TEST(ComputeConfidence, ExcludedGrantsFailTheChainCheck) {
    const Confidence expected{
        .score = 53,
        .checks = {{.name = "authority_chain",
                    .passed = false,
                    .severity = "Critical",
                    .note = "2 grant(s) excluded \xE2\x80\x94 chain breaks reconstructable."},
                   kSignaturesFailed,
                   kPolicyPassed,
                   kModelPassed,
                   kLineagePassed,
                   kAuthorityPassed},
    };
    EXPECT_EQ(compute_confidence(ReplaySnapshot{}, 2, {}), expected);
}

// d1 by alice at 500, covered by her grant, its versions and parents present.
struct Healthy {
    // In force from 100 until 1000, which puts the decision at 500 well inside. It has to be
    // declared above the sequence, which is initialised with its address.
    AuthEvent grant = Grant{
        .at_ms = 100, .authority_id = "a1", .granted_to = "alice", .scope = {"pay"}, .effective_expiry_at_ms = 1000};
    ReplaySequence sequence{&grant};
    // Two policies with different versions, so that a reference can mix the id of one with the
    // version of the other.
    std::vector<PolicyAmend> policy_versions{{.policy_id = "p", .new_version = 1},
                                             {.policy_id = "q", .new_version = 2}};
    std::vector<ModelRegister> model_versions{{.model_id = "m", .version = 3}};
    std::vector<Decision> decisions{{.at_ms = 500,
                                     .decision_id = "d1",
                                     .actor_principal = "alice",
                                     .capability = "pay",
                                     .model_version_ref = {.id = "m", .version = 3},
                                     .policy_version_ref = {.id = "q", .version = 2},
                                     // Itself as parent: only presence counts.
                                     .parent_decision_ids = {"d1"}}};

    // The snapshot's lists refer to the events above.
    ReplaySnapshot snapshot() const {
        // The lists hold pointers into this object's vectors. Change the vectors first and call
        // this afterwards, because growing one may move its elements, and keep the object alive as
        // long as the snapshot is used.
        ReplaySnapshot snapshot;
        for (const PolicyAmend& version : policy_versions) snapshot.active_policy_versions.push_back(&version);
        for (const ModelRegister& version : model_versions) snapshot.active_model_versions.push_back(&version);
        for (const Decision& decision : decisions) snapshot.decisions_up_to.push_back(&decision);
        // The same pointers in a second order: decisions_up_to keeps the order of the vector,
        // while this list is sorted by id. Decisions with equal ids stay in their original order.
        snapshot.decisions_by_id = snapshot.decisions_up_to;
        std::stable_sort(snapshot.decisions_by_id.begin(), snapshot.decisions_by_id.end(),
                         [](const Decision* a, const Decision* b) { return a->decision_id < b->decision_id; });
        return snapshot;
    }
};

// The same score as an empty replay, but here each lookup has something to find: the policy and
// model versions, the parent and the grant.
TEST(ComputeConfidence, HealthyDecisionPassesEveryCheckButSignatures) {
    const Healthy healthy;
    const Confidence confidence = compute_confidence(healthy.snapshot(), 0, healthy.sequence);
    EXPECT_EQ(confidence.score, 76u);
    EXPECT_EQ(confidence.checks, (std::vector<ConfidenceCheck>{kChainPassed, kSignaturesFailed, kPolicyPassed,
                                                               kModelPassed, kLineagePassed, kAuthorityPassed}));
}

TEST(ComputeConfidence, VersionReferencesMustMatchIdAndVersionTogether) {
    const std::string policy_fail =
        "At least one decision references a policy_version_ref that is not present in active_policy_versions.";
    const std::string model_fail =
        "At least one decision references a model_version_ref that is not present in active_model_versions.";
    {
        Healthy healthy;  // q has version 2, p has 1: (p, 2) names neither
        // Both halves exist, but in different entries, so a check that looked up id and version
        // separately would wrongly pass.
        healthy.decisions[0].policy_version_ref = {.id = "p", .version = 2};
        const Confidence confidence = compute_confidence(healthy.snapshot(), 0, healthy.sequence);
        EXPECT_EQ(confidence.checks[2],
                  (ConfidenceCheck{
                      .name = "policy_versions_present", .passed = false, .severity = "Warning", .note = policy_fail}));
        // One Warning lost: 8 of 13 is 61.5, cut to 61.
        EXPECT_EQ(confidence.score, 61u);
    }
    {
        Healthy healthy;
        // The decision still refers to (m, 3), which no longer resolves.
        healthy.model_versions.clear();
        const Confidence confidence = compute_confidence(healthy.snapshot(), 0, healthy.sequence);
        EXPECT_EQ(confidence.checks[3],
                  (ConfidenceCheck{
                      .name = "model_versions_present", .passed = false, .severity = "Warning", .note = model_fail}));
        // The two version checks are independent: an unresolved model leaves the policy check
        // passed.
        EXPECT_EQ(confidence.checks[2], kPolicyPassed);
        EXPECT_EQ(confidence.score, 61u);
    }
}

TEST(ComputeConfidence, UnknownParentFailsLineage) {
    Healthy healthy;
    // One missing parent is enough to fail, even next to one that resolves.
    healthy.decisions[0].parent_decision_ids = {"d1", "d0"};
    const Confidence confidence = compute_confidence(healthy.snapshot(), 0, healthy.sequence);
    EXPECT_EQ(confidence.checks[4],
              (ConfidenceCheck{.name = "decision_lineage_resolves",
                               .passed = false,
                               .severity = "Info",
                               .note = "At least one decision references a parent_decision_id that is not present "
                                       "in decisions_up_to."}));
    // Only the Info weight is lost: 9 of 13 is 69.2.
    EXPECT_EQ(confidence.score, 69u);
}

TEST(ComputeConfidence, FlagsUncoveredDecisionsInSnapshotOrder) {
    Healthy healthy;
    std::vector<Decision>& decisions = healthy.decisions;
    // A copy, not a reference, since the insert below may move the elements. It keeps the versions
    // and the parent "d1", which still resolve, so only the authority check can fail.
    Decision rogue = decisions[0];
    // Outside the grant's scope of "pay" while the time is still 500, so a decision counts as
    // uncovered for its capability alone.
    rogue.capability = "refund";
    rogue.decision_id = "r2";
    decisions.insert(decisions.begin(), rogue);
    rogue.decision_id = "r1";
    // Expiry is exclusive: a decision made at exactly 1000 is no longer covered.
    rogue.at_ms = 1000;  // the grant's expiry
    // Back within scope, which leaves the time as the only reason to flag r1.
    rogue.capability = "pay";
    decisions.push_back(rogue);
    const Confidence confidence = compute_confidence(healthy.snapshot(), 0, healthy.sequence);
    // The vector now runs r2, d1, r1, while by id it would be d1, r1, r2. The note's "r2, r1"
    // therefore shows that the snapshot order is used, and d1 is not counted.
    EXPECT_EQ(confidence.checks[5],
              (ConfidenceCheck{.name = "decisions_during_active_authority",
                               .passed = false,
                               .severity = "Warning",
                               .note = "ROGUE DECISIONS FLAGGED: 2 decision(s) made after the actor's authority "
                                       "entered a suspended/expired/revoked state: r2, r1"}));
    EXPECT_EQ(confidence.score, 61u);
}

TEST(ComputeConfidence, EveryCheckFailingScoresZero) {
    Healthy healthy;
    healthy.policy_versions.clear();
    healthy.model_versions.clear();
    healthy.decisions[0].parent_decision_ids = {"nobody"};
    // One excluded grant fails the chain check, and the empty sequence holds no grant that could
    // cover d1.
    const Confidence confidence = compute_confidence(healthy.snapshot(), 1, {});
    EXPECT_EQ(confidence.checks[0].note, "1 grant(s) excluded \xE2\x80\x94 chain breaks reconstructable.");
    EXPECT_EQ(confidence.checks[5].note,
              "ROGUE DECISIONS FLAGGED: 1 decision(s) made after the actor's authority entered a "
              "suspended/expired/revoked state: d1");
    // Guards the zero below: no check may pass, whatever its weight.
    for (const ConfidenceCheck& check : confidence.checks) EXPECT_FALSE(check.passed) << check.name;
    EXPECT_EQ(confidence.score, 0u);
}

}  // namespace
}  // namespace vyr

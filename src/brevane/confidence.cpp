/*
 * Turns a replay's snapshot into six pass/fail checks and a percentage score weighted by severity.
 * compute_confidence runs one small test per check and hands the result to make_check, which takes
 * name, severity and note from a fixed table. The version and parent tests are lookups in lists
 * that must already be sorted, so they give wrong answers on unsorted input. The test of active
 * authority needs the event sequence as well, because it depends on what happened before each
 * decision. The score is computed last, from the finished checks.
 */
#include "brevane/confidence.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "brevane/lifecycle_walk.hpp"
#include "brevane/orderings.hpp"

namespace vyr {
namespace {

constexpr std::string_view kCritical = "Critical";
constexpr std::string_view kWarning = "Warning";
constexpr std::string_view kInfo = "Info";

// One row of the report's wording. The notes are views of string literals, and make_check copies
// them into the strings of the result.
struct CheckText {
    std::string_view name;
    std::string_view severity;
    std::string_view pass_note;
    std::string_view fail_note;  // the fixed part; checks 1 and 6 add their counts
};

// Each value is the row of its check in kCheckTexts, so the enumerators and the rows must be
// reordered together. compute_confidence lists its checks in this order too.
enum CheckIndex : std::size_t {
    kAuthorityChain,
    kSignaturesVerified,
    kPolicyVersionsPresent,
    kModelVersionsPresent,
    kDecisionLineage,
    kDuringActiveAuthority,
};

// The six checks in their report order.
constexpr std::array<CheckText, 6> kCheckTexts{{
    {"authority_chain", kCritical, "All grants traced to root.",
     " grant(s) excluded \u2014 chain breaks reconstructable."},
    {"signatures_verified_at_replay", kCritical, "",
     "Phase E lock: AuthEvent.signature is stored but not verified at replay ingestion. "
     "Standalone L9 verifier will close this."},
    {"policy_versions_present", kWarning,
     "Every decision's policy_version_ref resolves to a registered policy version (or no decisions emitted).",
     "At least one decision references a policy_version_ref that is not present in active_policy_versions."},
    {"model_versions_present", kWarning,
     "Every decision's model_version_ref resolves to a registered model version (or no decisions emitted).",
     "At least one decision references a model_version_ref that is not present in active_model_versions."},
    {"decision_lineage_resolves", kInfo,
     "Every decision's parent_decision_ids resolve to earlier decisions in the snapshot.",
     "At least one decision references a parent_decision_id that is not present in decisions_up_to."},
    {"decisions_during_active_authority", kWarning,
     "Every decision was made while the actor's authority was in a valid lifecycle state.",
     " decision(s) made after the actor's authority entered a suspended/expired/revoked state: "},
}};

constexpr std::string_view kRogueNoteLead = "ROGUE DECISIONS FLAGGED: ";
constexpr std::string_view kRogueIdSeparator = ", ";

// The caller builds `fail_note` before the outcome is looked at, and a passing check discards it.
// The checks with counts in their notes call this overload directly.
ConfidenceCheck make_check(CheckIndex index, bool passed, std::string fail_note) {
    const CheckText& text = kCheckTexts[index];
    return {.name = std::string(text.name),
            .passed = passed,
            .severity = std::string(text.severity),
            .note = passed ? std::string(text.pass_note) : std::move(fail_note)};
}

// For checks whose failure text is complete in the table. Used for check 1 or 6, it would give a
// note without its count.
ConfidenceCheck make_check(CheckIndex index, bool passed) {
    return make_check(index, passed, std::string(kCheckTexts[index].fail_note));
}

// Every decision's reference names an (id, version) of the list, which is in
// its snapshot order: by id, then version. No decisions pass; decisions
// against an empty list fail.
template <class Version>
bool references_resolve(const std::vector<const Decision*>& decisions, VersionRef Decision::*ref,
                        const std::vector<const Version*>& versions, std::string Version::*id,
                        std::uint32_t Version::*number) {
    // The id is viewed, not copied, so a binary search allocates nothing. The tuple compares the
    // id first and the number second, which is the order the list must have.
    const auto key = [id, number](const Version* version) {
        return std::tuple(std::string_view(version->*id), version->*number);
    };
    return std::all_of(decisions.begin(), decisions.end(), [&](const Decision* decision) {
        const VersionRef& wanted = decision->*ref;
        const auto wanted_key = std::tuple(std::string_view(wanted.id), wanted.version);
        // Finds the first version that is not below the wanted one, which need not be equal to it.
        // With (p, 1) and (p, 3) in the list, a search for (p, 2) stops at (p, 3), and the
        // comparison below turns that into a failure.
        const auto found = std::lower_bound(versions.begin(), versions.end(), wanted_key,
                                            [&key](const Version* version, const auto& k) { return key(version) < k; });
        // The end test has to come first: a reference above every entry, or an empty list, leaves
        // nothing to dereference.
        return found != versions.end() && key(*found) == wanted_key;
    });
}

// Only presence counts: a parent may be later than its child, or the child
// itself. The parents' ids, sorted, are merged with the decisions' own.
bool parents_resolve(const std::vector<const Decision*>& decisions,
                     const std::vector<const Decision*>& decisions_by_id) {
    // A parent named by several decisions is in this list several times, and each copy is looked
    // up. If no decision names a parent the list is empty and the check passes.
    std::vector<std::string_view> parents;
    for (const Decision* decision : decisions) {
        parents.insert(parents.end(), decision->parent_decision_ids.begin(), decision->parent_decision_ids.end());
    }
    order_by_text(parents, [](std::string_view id) { return id; });
    SortedTextCursor known(decisions_by_id, [](const Decision* d) -> const std::string& { return d->decision_id; });
    // The cursor is captured by reference so that one cursor serves all lookups, even if the
    // algorithm copies the lambda. The lookups come in ascending order because the parents were
    // sorted above.
    return std::all_of(parents.begin(), parents.end(),
                       [&known](std::string_view parent) { return known.find(parent) != nullptr; });
}

// `covered` is read by position, so its entries must stand in the same order as `decisions`. The
// uncovered ids enter the note in that order. If d2 and d5 are uncovered, the note starts with the
// lead and "2 decision(s) made after" and ends with "d2, d5".
ConfidenceCheck active_authority_check(const std::vector<const Decision*>& decisions, const ReplaySequence& sequence) {
    const std::vector<bool> covered = decisions_covered(decisions, sequence);
    std::size_t uncovered = 0;
    std::string ids;
    for (std::size_t index = 0; index < decisions.size(); ++index) {
        if (covered[index]) continue;
        if (uncovered > 0) ids += kRogueIdSeparator;
        ids += decisions[index]->decision_id;
        ++uncovered;
    }
    // Without uncovered decisions this text reads as a count of 0 with no ids, but make_check then
    // uses the pass note instead.
    return make_check(kDuringActiveAuthority, uncovered == 0,
                      std::string(kRogueNoteLead) + std::to_string(uncovered) +
                          std::string(kCheckTexts[kDuringActiveAuthority].fail_note) + ids);
}

}  // namespace

std::uint32_t severity_weight(const std::string& severity) {
    if (severity == kCritical) return 3;
    if (severity == kWarning) return 2;
    return 1;
}

Confidence compute_confidence(const ReplaySnapshot& snapshot, std::size_t excluded_count,
                              const ReplaySequence& sequence) {
    const std::vector<const Decision*>& decisions = snapshot.decisions_up_to;
    Confidence confidence;
    // Callers rely on this order, which nothing here checks against CheckIndex: an entry moved in
    // this list keeps its own name and text but changes its place in the report.
    confidence.checks = {
        make_check(kAuthorityChain, excluded_count == 0,
                   std::to_string(excluded_count) + std::string(kCheckTexts[kAuthorityChain].fail_note)),
        // Events' own signatures are never verified by the replay.
        make_check(kSignaturesVerified, false),
        make_check(kPolicyVersionsPresent,
                   references_resolve(decisions, &Decision::policy_version_ref, snapshot.active_policy_versions,
                                      &PolicyAmend::policy_id, &PolicyAmend::new_version)),
        make_check(kModelVersionsPresent,
                   references_resolve(decisions, &Decision::model_version_ref, snapshot.active_model_versions,
                                      &ModelRegister::model_id, &ModelRegister::version)),
        make_check(kDecisionLineage, parents_resolve(decisions, snapshot.decisions_by_id)),
        active_authority_check(decisions, sequence),
    };

    // The weights in list order are 3, 3, 2, 2, 1 and 2, so the total is 13. It is summed from the
    // checks, so a changed severity or an added check needs no change here.
    std::uint32_t total = 0;
    std::uint32_t earned = 0;
    for (const ConfidenceCheck& check : confidence.checks) {
        const std::uint32_t weight = severity_weight(check.severity);
        total += weight;
        if (check.passed) earned += weight;
    }
    // Multiplying before dividing keeps the fraction, which is then cut off, not rounded. The
    // signature check does not pass, so at most 10 of 13 is earned: 1000 / 13 gives 76. If the
    // policy check fails too, 800 / 13 gives 61. The total cannot be zero, as each check weighs at
    // least 1.
    confidence.score = earned * 100 / total;
    return confidence;
}

}  // namespace vyr

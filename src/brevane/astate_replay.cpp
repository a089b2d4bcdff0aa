#include "brevane/astate_replay.hpp"

#include <array>
#include <cstddef>
#include <set>
#include <utility>

#include "brevane/derived_lists.hpp"
#include "brevane/event_selection.hpp"
#include "brevane/fold.hpp"
#include "brevane/grant_evaluation.hpp"
#include "brevane/orderings.hpp"

namespace vyr {
namespace {

// Indexed by the enumerator's value, in declaration order.
constexpr std::array<std::string_view, 6> kVerdictNames = {
    "Valid", "Incomplete", "ProvenanceBroken", "PolicyMissing", "AuthorityConflict", "RevokedChain",
};

void order_fold_lists(AuthorityState& state) {
    order_loss_events(state.loss_events);
    order_claim_events(state.claim_events);
    order_consequences(state.consequences);
    order_acquisitions(state.acquisitions);
    order_model_influences(state.model_influences);
    order_policy_versions(state.policy_versions);
    order_model_versions(state.model_versions);
    order_decisions(state.decisions);
}

template <typename Entry>
std::set<std::string> authority_ids(const std::vector<Entry>& list) {
    std::set<std::string> ids;
    for (const Entry& entry : list) ids.insert(entry.authority_id);
    return ids;
}

}  // namespace

std::string_view verdict_name(ReplayVerdict verdict) {
    return kVerdictNames[static_cast<std::size_t>(verdict)];
}

ReplayOutcome replay_authority_state(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms,
                                     std::string tenant_id, std::string tenant_root_principal) {
    const ReplaySequence sequence = select_events(events, target_t_ms);
    AuthorityState state = fold_events(sequence);
    order_fold_lists(state);

    std::vector<ActiveSuspension> active_suspensions =
        collect_active_suspensions(state.suspensions, target_t_ms);
    order_active_suspensions(active_suspensions);
    std::vector<ExpiredAuthority> expired_authorities =
        collect_expired_authorities(state.expiries, target_t_ms);
    order_expired_authorities(expired_authorities);
    std::vector<ResponsibilityEntry> responsibility_index = build_responsibility_index(state.decisions);
    order_responsibility_index(responsibility_index);
    std::vector<LossLineageEntry> loss_lineage_index =
        build_loss_lineage_index(state.loss_events, state.claim_events, state.decisions, state.grants);
    order_loss_lineage_index(loss_lineage_index);

    GrantEvaluation evaluation =
        evaluate_grants(state, target_t_ms, tenant_root_principal, authority_ids(active_suspensions),
                        authority_ids(expired_authorities));

    std::vector<PrincipalAuthority> principals_with_authority =
        collect_principals_with_authority(state.grants, evaluation.statuses);
    order_principals_with_authority(principals_with_authority);
    std::vector<ActiveGrant> active_grants = collect_active_grants(state.grants, evaluation.statuses);
    order_active_grants(active_grants);
    std::vector<ActiveRevocation> active_revocations =
        collect_active_revocations(state.revocations, target_t_ms);
    order_active_revocations(active_revocations);
    TextList active_policies = collect_active_policies(state.registered_policies, state.deprecated_policies);
    order_active_policies(active_policies);

    // The format and the envelope's fixed texts are the snapshot's defaults;
    // state_id and signing_message stay empty until the digests below.
    AuthorityStateSnapshot snapshot{
        .timestamp_t_ms = target_t_ms,
        .computed_at_ms = target_t_ms,
        .tenant_id = std::move(tenant_id),
        .principals_with_authority = std::move(principals_with_authority),
        .active_grants = std::move(active_grants),
        .active_revocations = std::move(active_revocations),
        .active_policies = std::move(active_policies),
        .active_policy_versions = std::move(state.policy_versions),
        .active_model_versions = std::move(state.model_versions),
        .decisions_up_to = std::move(state.decisions),
        .active_suspensions = std::move(active_suspensions),
        .expired_authorities = std::move(expired_authorities),
        .responsibility_index = std::move(responsibility_index),
        .loss_events = std::move(state.loss_events),
        .claim_events = std::move(state.claim_events),
        .loss_lineage_index = std::move(loss_lineage_index),
        .consequences = std::move(state.consequences),
        .acquisitions = std::move(state.acquisitions),
        .model_influences = std::move(state.model_influences),
        .dissolution = std::move(state.dissolution),
    };
    // What is left of the fold is not needed again, but for the two counts the
    // verdict reads; the digests and the checks below are the run's peak of memory.
    const std::size_t conflict_count = state.conflicts.size();
    const bool incomplete = state.incomplete;
    state = AuthorityState{};

    fill_snapshot_digests(snapshot);
    const ReplayVerdict verdict = determine_verdict(conflict_count, incomplete, evaluation);
    Confidence confidence = compute_confidence(snapshot, evaluation.excluded.size(), sequence);

    return ReplayOutcome{
        .snapshot = std::move(snapshot),
        .statuses = std::move(evaluation.statuses),
        .excluded = std::move(evaluation.excluded),
        .confidence = std::move(confidence),
        .verdict = verdict,
    };
}

}  // namespace vyr

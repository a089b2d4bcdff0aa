/*
 * Rebuilds an authority state at a target time and reduces it to digests, statuses, a confidence
 * and a verdict. Events are selected, then folded into lists, which are put in order before the
 * derived lists and the grant evaluation are made from them. The digests follow, since they cover
 * the assembled snapshot. Both public functions share this path; one then returns a summary that
 * stands without the events, the other writes out the text behind the state_id. During the replay
 * the lists hold pointers, so the events must stay in place.
 */
#include "brevane/astate_replay.hpp"

#include <cstddef>
#include <utility>

#include "brevane/derived_lists.hpp"
#include "brevane/event_selection.hpp"
#include "brevane/fold.hpp"
#include "brevane/grant_evaluation.hpp"
#include "brevane/loss_lineage.hpp"
#include "brevane/orderings.hpp"
#include "brevane/replay_snapshot.hpp"
#include "brevane/responsibility_index.hpp"
#include "brevane/snapshot_text.hpp"

namespace vyr {
namespace {

// Must run before the lists are read or moved into the snapshot, whose digests depend on the order
// of the elements.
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

// The authority ids of events, which come in ascending order.
template <class Event>
SortedIds authority_ids(const std::vector<const Event*>& events) {
    // The ids are taken over in the order given and not sorted here, so a list out of order would
    // break what SortedIds promises.
    SortedIds ids;
    ids.reserve(events.size());
    for (const Event* event : events) ids.push_back(event->authority_id);
    return ids;
}

// The replay up to its digests: the snapshot, the grant evaluation, and the
// two counts of the fold that the verdict reads.
struct Assembly {
    ReplaySnapshot snapshot;
    GrantEvaluation evaluation;
    std::size_t conflict_count = 0;
    bool incomplete = false;
};

Assembly assemble(const ReplaySequence& sequence, std::uint64_t target_t_ms, std::string tenant_id,
                  const std::string& tenant_root_principal) {
    AuthorityState state = fold_events(sequence);
    order_fold_lists(state);

    std::vector<const AuthoritySuspend*> active_suspensions =
        collect_active_suspensions(state.suspensions, target_t_ms);
    std::vector<const AuthorityExpire*> expired_authorities = collect_expired_authorities(state.expiries, target_t_ms);
    // A copy of the pointers, because the snapshot holds the decisions twice: as order_decisions
    // left them and by id. The responsibility index and the loss lineage below take the list by
    // id.
    std::vector<const Decision*> decisions_by_id = state.decisions;
    order_by_text(decisions_by_id,
                  [](const Decision* decision) -> const std::string& { return decision->decision_id; });
    ResponsibilityIndex responsibility_index = build_responsibility_index(decisions_by_id);
    LossLineage loss_lineage_index =
        build_loss_lineage_index(state.loss_events, state.claim_events, decisions_by_id, state.grants);

    // Comes before the active grants, which are picked by the statuses it makes, and after the
    // suspensions and expiries, whose ids it takes in.
    GrantEvaluation evaluation = evaluate_grants(state, target_t_ms, tenant_root_principal,
                                                 authority_ids(active_suspensions), authority_ids(expired_authorities));

    std::vector<const Grant*> active_grants = collect_active_grants(state.grants, evaluation.statuses);
    // The same grants in a second order; sorting the copy leaves active_grants as collected.
    std::vector<const Grant*> principals_with_authority = active_grants;
    order_principals_with_authority(principals_with_authority);

    // The lists are moved out of `state` here, after their last reader; the conflict list and the
    // incomplete flag, read at the end, are not among those moved. Both times are the target time
    // and no clock is read, so the moment of the run does not enter the digests.
    return Assembly{
        .snapshot =
            {
                .timestamp_t_ms = target_t_ms,
                .computed_at_ms = target_t_ms,
                .tenant_id = std::move(tenant_id),
                .principals_with_authority = std::move(principals_with_authority),
                .active_grants = std::move(active_grants),
                .active_revocations = collect_active_revocations(state.revocations, target_t_ms),
                .active_policies = collect_active_policies(state.registered_policies, state.deprecated_policies),
                .active_policy_versions = std::move(state.policy_versions),
                .active_model_versions = std::move(state.model_versions),
                .decisions_up_to = std::move(state.decisions),
                .decisions_by_id = std::move(decisions_by_id),
                .active_suspensions = std::move(active_suspensions),
                .expired_authorities = std::move(expired_authorities),
                .responsibility_index = std::move(responsibility_index),
                .loss_events = std::move(state.loss_events),
                .claim_events = std::move(state.claim_events),
                .loss_lineage_index = std::move(loss_lineage_index),
                .consequences = std::move(state.consequences),
                .acquisitions = std::move(state.acquisitions),
                .model_influences = std::move(state.model_influences),
                .dissolution = state.dissolution,
            },
        .evaluation = std::move(evaluation),
        .conflict_count = state.conflicts.size(),
        .incomplete = state.incomplete,
    };
}

SnapshotSummary summary(const ReplaySnapshot& snapshot) {
    // Reads the digests as they stand, so fill_snapshot_digests must have run. The strings are
    // copied and the lists reduced to their lengths.
    return {.state_id = snapshot.state_id,
            .signing_message = snapshot.signature_envelope.signing_message,
            .active_grants = snapshot.active_grants.size(),
            .active_policy_versions = snapshot.active_policy_versions.size(),
            .active_model_versions = snapshot.active_model_versions.size(),
            .decisions_up_to = snapshot.decisions_up_to.size()};
}

}  // namespace

ReplayOutcome replay_authority_state(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms,
                                     std::string tenant_id, std::string tenant_root_principal) {
    const ReplaySequence sequence = select_events(events, target_t_ms);
    Assembly assembly = assemble(sequence, target_t_ms, std::move(tenant_id), tenant_root_principal);
    fill_snapshot_digests(assembly.snapshot);
    // Verdict and confidence read the evaluation, so they are worked out before its lists are
    // moved into the outcome.
    const ReplayVerdict verdict = determine_verdict(assembly.conflict_count, assembly.incomplete, assembly.evaluation);
    Confidence confidence = compute_confidence(assembly.snapshot, assembly.evaluation.excluded.size(), sequence);
    return ReplayOutcome{
        .snapshot = summary(assembly.snapshot),
        .statuses = std::move(assembly.evaluation.statuses),
        .excluded = std::move(assembly.evaluation.excluded),
        .confidence = std::move(confidence),
        .verdict = verdict,
    };
}

void write_state_id_text(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms, std::string tenant_id,
                         const std::string& tenant_root_principal, const ByteSink& sink) {
    const ReplaySequence sequence = select_events(events, target_t_ms);
    Assembly assembly = assemble(sequence, target_t_ms, std::move(tenant_id), tenant_root_principal);
    // Needed before writing: the text holds the signing message, which is set here.
    fill_snapshot_digests(assembly.snapshot);
    TextChunks text(sink);
    write_snapshot_head(assembly.snapshot, text);
    write_state_id_tail(assembly.snapshot, text);
    // Hands over what is still gathered; without it the end of the text could be missing.
    text.flush();
}

}  // namespace vyr

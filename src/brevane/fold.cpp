#include "brevane/fold.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace vyr {
namespace {

// Only this exact outcome revokes; "Revoked" or "revoked " do not.
constexpr std::string_view kRevokedOutcome = "revoked";

void apply(AuthorityState& state, const Grant& e) {
    if (state.grants.contains(e.authority_id)) {
        // The first grant of an id stays; every later one is a conflict.
        state.conflicts.push_back(e.authority_id);
        return;
    }
    state.grants.emplace(e.authority_id, GrantRecord{.granted_by = e.granted_by,
                                                     .granted_to = e.granted_to,
                                                     .scope = e.scope,
                                                     .policy_basis = e.policy_basis,
                                                     .at_ms = e.at_ms,
                                                     .effective_expiry_at_ms = e.effective_expiry_at_ms});
}

void apply(AuthorityState& state, const Revoke& e) {
    if (!state.grants.contains(e.authority_id)) state.incomplete = true;
    state.revocations.insert_or_assign(e.authority_id, e.at_ms);
}

void apply(AuthorityState&, const Delegate&) {}
void apply(AuthorityState&, const AgentCreate&) {}
void apply(AuthorityState&, const AgentRetire&) {}

void apply(AuthorityState& state, const PolicyRegister& e) { state.registered_policies.insert(e.policy_id); }

void apply(AuthorityState& state, const PolicyDeprecate& e) { state.deprecated_policies.insert(e.policy_id); }

void apply(AuthorityState& state, const Challenge& e) {
    state.open_challenges.insert_or_assign(e.challenge_id, e.authority_id);
}

void apply(AuthorityState& state, const ChallengeResolved& e) {
    auto open = state.open_challenges.find(e.challenge_id);
    if (open == state.open_challenges.end()) {
        state.incomplete = true;
        return;
    }
    std::string authority_id = std::move(open->second);
    state.open_challenges.erase(open);
    if (e.outcome == kRevokedOutcome) state.revocations.insert_or_assign(std::move(authority_id), e.at_ms);
}

void apply(AuthorityState& state, const PolicyAmend& e) {
    state.policy_versions.push_back(PolicyVersion{.policy_id = e.policy_id,
                                                  .version = e.new_version,
                                                  .content_hash = e.content_hash,
                                                  .amended_at_ms = e.at_ms,
                                                  .amended_by = e.amended_by});
}

void apply(AuthorityState& state, const ModelRegister& e) {
    state.model_versions.push_back(ModelVersion{.model_id = e.model_id,
                                                .version = e.version,
                                                .weight_hash = e.weight_hash,
                                                .training_fingerprint = e.training_fingerprint,
                                                .registered_at_ms = e.at_ms,
                                                .registered_by = e.registered_by});
}

void apply(AuthorityState& state, const AuthoritySuspend& e) {
    state.suspensions.insert_or_assign(e.authority_id,
                                       SuspensionRecord{.suspended_by = e.suspended_by,
                                                        .reason = e.reason,
                                                        .suspended_at_ms = e.at_ms,
                                                        .reason_category = e.reason_category});
}

void apply(AuthorityState& state, const AuthorityReinstate& e) { state.suspensions.erase(e.authority_id); }

void apply(AuthorityState& state, const AuthorityExpire& e) {
    state.expiries.insert_or_assign(
        e.authority_id,
        ExpiryRecord{.expired_by = e.expired_by, .expired_at_ms = e.at_ms, .expiry_type = e.expiry_type});
}

void apply(AuthorityState& state, const LossEvent& e) {
    state.loss_events.push_back(LossEventRecord{.loss_id = e.loss_id,
                                                .affected_asset = e.affected_asset,
                                                .loss_amount = e.loss_amount,
                                                .loss_category = e.loss_category,
                                                .triggering_decision_ids = e.triggering_decision_ids,
                                                .at_ms = e.at_ms,
                                                .recognized_by = e.recognized_by});
}

void apply(AuthorityState& state, const Consequence& e) {
    state.consequences.push_back(ConsequenceRecord{.consequence_id = e.consequence_id,
                                                   .consequence_type = e.consequence_type,
                                                   .consequence_severity = e.consequence_severity,
                                                   .triggering_decision_ids = e.triggering_decision_ids,
                                                   .affected_asset = e.affected_asset,
                                                   .amount = e.amount,
                                                   .description = e.description,
                                                   .at_ms = e.at_ms,
                                                   .recognized_by = e.recognized_by,
                                                   .origin_enterprise_id = e.origin_enterprise_id});
}

void apply(AuthorityState& state, const EnterpriseAcquisition& e) {
    state.acquisitions.push_back(AcquisitionRecord{.acquisition_id = e.acquisition_id,
                                                   .acquirer_tenant_id = e.acquirer_tenant_id,
                                                   .acquired_tenant_id = e.acquired_tenant_id,
                                                   .acquirer_root_principal = e.acquirer_root_principal,
                                                   .acquired_root_principal = e.acquired_root_principal,
                                                   .inheritance_policy = e.inheritance_policy,
                                                   .at_ms = e.at_ms,
                                                   .recognized_by = e.recognized_by});
}

void apply(AuthorityState& state, const ModelInfluenceRecord& e) {
    state.model_influences.push_back(ModelInfluence{.influence_id = e.influence_id,
                                                    .decision_id = e.decision_id,
                                                    .model_id = e.model_id,
                                                    .model_version = e.model_version,
                                                    .attribution_frame = e.attribution_frame,
                                                    .feature_attribution = e.feature_attribution,
                                                    .prediction_score = e.prediction_score,
                                                    .decision_threshold = e.decision_threshold,
                                                    .counterfactual_probes = e.counterfactual_probes,
                                                    .at_ms = e.at_ms,
                                                    .recognized_by = e.recognized_by});
}

void apply(AuthorityState& state, const EnterpriseDissolution& e) {
    // The last dissolution of the sequence wins.
    state.dissolution = DissolutionRecord{.dissolution_id = e.dissolution_id,
                                          .dissolved_tenant_id = e.dissolved_tenant_id,
                                          .dissolved_root_principal = e.dissolved_root_principal,
                                          .dissolution_reason = e.dissolution_reason,
                                          .successor_in_interest = e.successor_in_interest,
                                          .at_ms = e.at_ms};
}

void apply(AuthorityState& state, const ClaimEvent& e) {
    state.claim_events.push_back(ClaimEventRecord{.claim_id = e.claim_id,
                                                  .loss_event_id = e.loss_event_id,
                                                  .claim_amount = e.claim_amount,
                                                  .claim_status = e.claim_status,
                                                  .insurer = e.insurer,
                                                  .insured = e.insured,
                                                  .at_ms = e.at_ms,
                                                  .filed_by = e.filed_by});
}

void apply(AuthorityState& state, const Decision& e) {
    state.decisions.push_back(DecisionRecord{.decision_id = e.decision_id,
                                             .actor_principal = e.actor_principal,
                                             .capability = e.capability,
                                             .subject = e.subject,
                                             .model_version_ref = e.model_version_ref,
                                             .policy_version_ref = e.policy_version_ref,
                                             .outcome = e.outcome,
                                             .at_ms = e.at_ms,
                                             .parent_decision_ids = e.parent_decision_ids,
                                             .responsibility_chain = e.responsibility_chain,
                                             .inputs_hash = e.inputs_hash});
}

template <class Kind, std::size_t Index = 0>
constexpr std::size_t kind_index() {
    if constexpr (std::is_same_v<std::variant_alternative_t<Index, AuthEvent>, Kind>) {
        return Index;
    } else {
        return kind_index<Kind, Index + 1>();
    }
}

// The record lists hold most of a large state: each is sized to the number of
// events of its kind before the fold appends to it.
void reserve_record_lists(AuthorityState& state, const ReplaySequence& sequence) {
    std::array<std::size_t, kEventKindCount> counts{};
    for (const AuthEvent* event : sequence) ++counts[event->index()];
    state.policy_versions.reserve(counts[kind_index<PolicyAmend>()]);
    state.model_versions.reserve(counts[kind_index<ModelRegister>()]);
    state.decisions.reserve(counts[kind_index<Decision>()]);
    state.loss_events.reserve(counts[kind_index<LossEvent>()]);
    state.claim_events.reserve(counts[kind_index<ClaimEvent>()]);
    state.consequences.reserve(counts[kind_index<Consequence>()]);
    state.acquisitions.reserve(counts[kind_index<EnterpriseAcquisition>()]);
    state.model_influences.reserve(counts[kind_index<ModelInfluenceRecord>()]);
}

}  // namespace

AuthorityState fold_events(const ReplaySequence& sequence) {
    AuthorityState state;
    reserve_record_lists(state, sequence);
    for (const AuthEvent* event : sequence) {
        std::visit([&state](const auto& kind) { apply(state, kind); }, *event);
    }
    return state;
}

}  // namespace vyr

#include "auth_events/event_fields.hpp"

#include <optional>
#include <tuple>
#include <utility>
#include <variant>

#include "auth_events/buffered_record.hpp"
#include "auth_events/decision_records.hpp"

namespace vyr {

namespace {

using enum Presence;

// A null chain, like an absent one, leaves the decision without a chain.
Result<HeapOptional<ResponsibilityChain>> to_optional_chain(const BufferedValue& value) {
    if (std::holds_alternative<std::nullptr_t>(value.data)) {
        return HeapOptional<ResponsibilityChain>();
    }
    Result<ResponsibilityChain> chain = read_responsibility_chain(value);
    if (!chain.ok()) return std::move(chain.error());
    return HeapOptional<ResponsibilityChain>(std::move(chain.value()));
}

constexpr FieldDescriptor<Grant> kGrantFields[] = {
    field<&Grant::at_ms, to_u64>("at_ms", required),
    field<&Grant::authority_id, to_text>("authority_id", required),
    field<&Grant::granted_by, to_text>("granted_by", required),
    field<&Grant::granted_to, to_text>("granted_to", required),
    field<&Grant::scope, to_text_list>("scope", required),
    field<&Grant::effective_expiry_at_ms, to_u64>("effective_expiry_at_ms", required),
    field<&Grant::policy_basis, to_optional_text>("policy_basis", given_in_array),
    field<&Grant::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<Revoke> kRevokeFields[] = {
    field<&Revoke::at_ms, to_u64>("at_ms", required),
    field<&Revoke::authority_id, to_text>("authority_id", required),
    field<&Revoke::revoked_by, to_text>("revoked_by", required),
    field<&Revoke::reason, to_optional_text>("reason", optional),
    field<&Revoke::reason_category, to_optional_text>("reason_category", optional),
    field<&Revoke::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<Delegate> kDelegateFields[] = {
    field<&Delegate::at_ms, to_u64>("at_ms", required),
    field<&Delegate::authority_id, to_text>("authority_id", required),
    field<&Delegate::delegated_by_agent_id, to_text>("delegated_by_agent_id", required),
    field<&Delegate::delegated_to_agent_id, to_text>("delegated_to_agent_id", required),
    field<&Delegate::inherited_scope, to_text_list>("inherited_scope", required),
    field<&Delegate::reduced_scope, to_text_list>("reduced_scope", required),
    field<&Delegate::supervision_mode, to_text>("supervision_mode", required),
    field<&Delegate::max_delegation_depth, to_u32>("max_delegation_depth", required),
    field<&Delegate::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<PolicyRegister> kPolicyRegisterFields[] = {
    field<&PolicyRegister::at_ms, to_u64>("at_ms", required),
    field<&PolicyRegister::policy_id, to_text>("policy_id", required),
    field<&PolicyRegister::registered_by, to_text>("registered_by", required),
    field<&PolicyRegister::policy_ast_hash, to_optional_text>("policy_ast_hash", optional),
    field<&PolicyRegister::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<PolicyDeprecate> kPolicyDeprecateFields[] = {
    field<&PolicyDeprecate::at_ms, to_u64>("at_ms", required),
    field<&PolicyDeprecate::policy_id, to_text>("policy_id", required),
    field<&PolicyDeprecate::deprecated_by, to_text>("deprecated_by", required),
    field<&PolicyDeprecate::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<AgentCreate> kAgentCreateFields[] = {
    field<&AgentCreate::at_ms, to_u64>("at_ms", required),
    field<&AgentCreate::agent_id, to_text>("agent_id", required),
    field<&AgentCreate::owner_principal, to_text>("owner_principal", required),
    field<&AgentCreate::model_identifier, to_text>("model_identifier", required),
    field<&AgentCreate::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<AgentRetire> kAgentRetireFields[] = {
    field<&AgentRetire::at_ms, to_u64>("at_ms", required),
    field<&AgentRetire::agent_id, to_text>("agent_id", required),
    field<&AgentRetire::retired_by, to_text>("retired_by", required),
    field<&AgentRetire::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<Challenge> kChallengeFields[] = {
    field<&Challenge::at_ms, to_u64>("at_ms", required),
    field<&Challenge::challenge_id, to_text>("challenge_id", required),
    field<&Challenge::authority_id, to_text>("authority_id", required),
    field<&Challenge::challenged_by, to_text>("challenged_by", required),
    field<&Challenge::reason, to_text>("reason", required),
    field<&Challenge::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<ChallengeResolved> kChallengeResolvedFields[] = {
    field<&ChallengeResolved::at_ms, to_u64>("at_ms", required),
    field<&ChallengeResolved::challenge_id, to_text>("challenge_id", required),
    field<&ChallengeResolved::outcome, to_text>("outcome", required),
    field<&ChallengeResolved::resolver, to_text>("resolver", required),
    field<&ChallengeResolved::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<PolicyAmend> kPolicyAmendFields[] = {
    field<&PolicyAmend::at_ms, to_u64>("at_ms", required),
    field<&PolicyAmend::policy_id, to_text>("policy_id", required),
    field<&PolicyAmend::prev_version, to_u32>("prev_version", required),
    field<&PolicyAmend::new_version, to_u32>("new_version", required),
    field<&PolicyAmend::content_hash, to_text>("content_hash", required),
    field<&PolicyAmend::amended_by, to_text>("amended_by", required),
    field<&PolicyAmend::policy_ast_hash, to_optional_text>("policy_ast_hash", optional),
    field<&PolicyAmend::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<ModelRegister> kModelRegisterFields[] = {
    field<&ModelRegister::at_ms, to_u64>("at_ms", required),
    field<&ModelRegister::model_id, to_text>("model_id", required),
    field<&ModelRegister::version, to_u32>("version", required),
    field<&ModelRegister::weight_hash, to_text>("weight_hash", required),
    field<&ModelRegister::training_fingerprint, to_text>("training_fingerprint", required),
    field<&ModelRegister::registered_by, to_text>("registered_by", required),
    field<&ModelRegister::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<AuthoritySuspend> kAuthoritySuspendFields[] = {
    field<&AuthoritySuspend::at_ms, to_u64>("at_ms", required),
    field<&AuthoritySuspend::authority_id, to_text>("authority_id", required),
    field<&AuthoritySuspend::suspended_by, to_text>("suspended_by", required),
    field<&AuthoritySuspend::reason, to_optional_text>("reason", optional),
    field<&AuthoritySuspend::reason_category, to_optional_text>("reason_category", optional),
    field<&AuthoritySuspend::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<AuthorityReinstate> kAuthorityReinstateFields[] = {
    field<&AuthorityReinstate::at_ms, to_u64>("at_ms", required),
    field<&AuthorityReinstate::authority_id, to_text>("authority_id", required),
    field<&AuthorityReinstate::reinstated_by, to_text>("reinstated_by", required),
    field<&AuthorityReinstate::reason, to_optional_text>("reason", optional),
    field<&AuthorityReinstate::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<AuthorityExpire> kAuthorityExpireFields[] = {
    field<&AuthorityExpire::at_ms, to_u64>("at_ms", required),
    field<&AuthorityExpire::authority_id, to_text>("authority_id", required),
    field<&AuthorityExpire::expired_by, to_text>("expired_by", required),
    field<&AuthorityExpire::expiry_type, to_optional_text>("expiry_type", optional),
    field<&AuthorityExpire::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<LossEvent> kLossEventFields[] = {
    field<&LossEvent::at_ms, to_u64>("at_ms", required),
    field<&LossEvent::loss_id, to_text>("loss_id", required),
    field<&LossEvent::affected_asset, to_text>("affected_asset", required),
    field<&LossEvent::loss_amount, to_optional_text>("loss_amount", optional),
    field<&LossEvent::loss_category, to_text>("loss_category", required),
    field<&LossEvent::triggering_decision_ids, to_text_list>("triggering_decision_ids", required),
    field<&LossEvent::recognized_by, to_text>("recognized_by", required),
    field<&LossEvent::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<Consequence> kConsequenceFields[] = {
    field<&Consequence::at_ms, to_u64>("at_ms", required),
    field<&Consequence::consequence_id, to_text>("consequence_id", required),
    field<&Consequence::consequence_type, to_text>("consequence_type", required),
    field<&Consequence::consequence_severity, to_text>("consequence_severity", required),
    field<&Consequence::triggering_decision_ids, to_text_list>("triggering_decision_ids", required),
    field<&Consequence::affected_asset, to_optional_text>("affected_asset", optional),
    field<&Consequence::amount, to_optional_text>("amount", optional),
    field<&Consequence::description, to_optional_text>("description", optional),
    field<&Consequence::origin_enterprise_id, to_optional_text>("origin_enterprise_id", optional),
    field<&Consequence::recognized_by, to_text>("recognized_by", required),
    field<&Consequence::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<EnterpriseAcquisition> kEnterpriseAcquisitionFields[] = {
    field<&EnterpriseAcquisition::at_ms, to_u64>("at_ms", required),
    field<&EnterpriseAcquisition::acquisition_id, to_text>("acquisition_id", required),
    field<&EnterpriseAcquisition::acquirer_tenant_id, to_text>("acquirer_tenant_id", required),
    field<&EnterpriseAcquisition::acquired_tenant_id, to_text>("acquired_tenant_id", required),
    field<&EnterpriseAcquisition::acquirer_root_principal, to_text>("acquirer_root_principal",
                                                                    required),
    field<&EnterpriseAcquisition::acquired_root_principal, to_text>("acquired_root_principal",
                                                                    required),
    field<&EnterpriseAcquisition::inheritance_policy, to_text>("inheritance_policy", required),
    field<&EnterpriseAcquisition::recognized_by, to_text>("recognized_by", required),
    field<&EnterpriseAcquisition::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<ModelInfluenceRecord> kModelInfluenceRecordFields[] = {
    field<&ModelInfluenceRecord::at_ms, to_u64>("at_ms", required),
    field<&ModelInfluenceRecord::influence_id, to_text>("influence_id", required),
    field<&ModelInfluenceRecord::decision_id, to_text>("decision_id", required),
    field<&ModelInfluenceRecord::model_id, to_text>("model_id", required),
    field<&ModelInfluenceRecord::model_version, to_u32>("model_version", required),
    field<&ModelInfluenceRecord::attribution_frame, to_text>("attribution_frame", required),
    field<&ModelInfluenceRecord::feature_attribution, read_feature_attributions>(
        "feature_attribution", required),
    field<&ModelInfluenceRecord::prediction_score, to_f64>("prediction_score", required),
    field<&ModelInfluenceRecord::decision_threshold, to_f64>("decision_threshold", required),
    field<&ModelInfluenceRecord::counterfactual_probes, read_counterfactual_probes>(
        "counterfactual_probes", empty_when_absent),
    field<&ModelInfluenceRecord::recognized_by, to_text>("recognized_by", required),
    field<&ModelInfluenceRecord::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<EnterpriseDissolution> kEnterpriseDissolutionFields[] = {
    field<&EnterpriseDissolution::at_ms, to_u64>("at_ms", required),
    field<&EnterpriseDissolution::dissolution_id, to_text>("dissolution_id", required),
    field<&EnterpriseDissolution::dissolved_tenant_id, to_text>("dissolved_tenant_id", required),
    field<&EnterpriseDissolution::dissolved_root_principal, to_text>("dissolved_root_principal",
                                                                     required),
    field<&EnterpriseDissolution::dissolution_reason, to_text>("dissolution_reason", required),
    field<&EnterpriseDissolution::successor_in_interest, to_optional_text>("successor_in_interest",
                                                                           optional),
    field<&EnterpriseDissolution::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<ClaimEvent> kClaimEventFields[] = {
    field<&ClaimEvent::at_ms, to_u64>("at_ms", required),
    field<&ClaimEvent::claim_id, to_text>("claim_id", required),
    field<&ClaimEvent::loss_event_id, to_text>("loss_event_id", required),
    field<&ClaimEvent::claim_amount, to_optional_text>("claim_amount", optional),
    field<&ClaimEvent::claim_status, to_text>("claim_status", required),
    field<&ClaimEvent::insurer, to_optional_text>("insurer", optional),
    field<&ClaimEvent::insured, to_text>("insured", required),
    field<&ClaimEvent::filed_by, to_text>("filed_by", required),
    field<&ClaimEvent::signature, to_text>("signature", required),
};

constexpr FieldDescriptor<Decision> kDecisionFields[] = {
    field<&Decision::at_ms, to_u64>("at_ms", required),
    field<&Decision::decision_id, to_text>("decision_id", required),
    field<&Decision::actor_principal, to_text>("actor_principal", required),
    field<&Decision::capability, to_text>("capability", required),
    field<&Decision::subject, to_text>("subject", required),
    field<&Decision::model_version_ref, to_version_ref>("model_version_ref", required),
    field<&Decision::policy_version_ref, to_version_ref>("policy_version_ref", required),
    field<&Decision::outcome, to_text>("outcome", required),
    field<&Decision::parent_decision_ids, to_text_list>("parent_decision_ids", empty_when_absent),
    field<&Decision::responsibility_chain, to_optional_chain>("responsibility_chain", optional),
    field<&Decision::inputs_hash, to_optional_text>("inputs_hash", optional),
    field<&Decision::signature, to_text>("signature", required),
};

// One layout per kind, in kind order.
constexpr std::tuple kEventLayouts{
    RecordLayout<Grant>{kGrantFields, "struct variant AuthEvent::Grant with 8 elements"},
    RecordLayout<Revoke>{kRevokeFields, "struct variant AuthEvent::Revoke with 6 elements"},
    RecordLayout<Delegate>{kDelegateFields, "struct variant AuthEvent::Delegate with 9 elements"},
    RecordLayout<PolicyRegister>{kPolicyRegisterFields,
                                 "struct variant AuthEvent::PolicyRegister with 5 elements"},
    RecordLayout<PolicyDeprecate>{kPolicyDeprecateFields,
                                  "struct variant AuthEvent::PolicyDeprecate with 4 elements"},
    RecordLayout<AgentCreate>{kAgentCreateFields,
                              "struct variant AuthEvent::AgentCreate with 5 elements"},
    RecordLayout<AgentRetire>{kAgentRetireFields,
                              "struct variant AuthEvent::AgentRetire with 4 elements"},
    RecordLayout<Challenge>{kChallengeFields,
                            "struct variant AuthEvent::Challenge with 6 elements"},
    RecordLayout<ChallengeResolved>{kChallengeResolvedFields,
                                    "struct variant AuthEvent::ChallengeResolved with 5 elements"},
    RecordLayout<PolicyAmend>{kPolicyAmendFields,
                              "struct variant AuthEvent::PolicyAmend with 8 elements"},
    RecordLayout<ModelRegister>{kModelRegisterFields,
                                "struct variant AuthEvent::ModelRegister with 7 elements"},
    RecordLayout<AuthoritySuspend>{kAuthoritySuspendFields,
                                   "struct variant AuthEvent::AuthoritySuspend with 6 elements"},
    RecordLayout<AuthorityReinstate>{
        kAuthorityReinstateFields, "struct variant AuthEvent::AuthorityReinstate with 5 elements"},
    RecordLayout<AuthorityExpire>{kAuthorityExpireFields,
                                  "struct variant AuthEvent::AuthorityExpire with 5 elements"},
    RecordLayout<LossEvent>{kLossEventFields,
                            "struct variant AuthEvent::LossEvent with 8 elements"},
    RecordLayout<Consequence>{kConsequenceFields,
                              "struct variant AuthEvent::Consequence with 11 elements"},
    RecordLayout<EnterpriseAcquisition>{
        kEnterpriseAcquisitionFields,
        "struct variant AuthEvent::EnterpriseAcquisition with 9 elements"},
    RecordLayout<ModelInfluenceRecord>{
        kModelInfluenceRecordFields,
        "struct variant AuthEvent::ModelInfluenceRecord with 12 elements"},
    RecordLayout<EnterpriseDissolution>{
        kEnterpriseDissolutionFields,
        "struct variant AuthEvent::EnterpriseDissolution with 7 elements"},
    RecordLayout<ClaimEvent>{kClaimEventFields,
                             "struct variant AuthEvent::ClaimEvent with 9 elements"},
    RecordLayout<Decision>{kDecisionFields, "struct variant AuthEvent::Decision with 12 elements"},
};
static_assert(std::tuple_size_v<decltype(kEventLayouts)> == kEventKindCount);

template <class Kind>
constexpr const RecordLayout<Kind>& layout_of(const Kind&) {
    return std::get<RecordLayout<Kind>>(kEventLayouts);
}

// A default event of each kind, indexed by kind index.
template <std::size_t... Kinds>
AuthEvent default_event(std::size_t kind, std::index_sequence<Kinds...>) {
    static constexpr AuthEvent (*kMakers[])() = {
        []() { return AuthEvent(std::in_place_index<Kinds>); }...};
    return kMakers[kind]();
}

// Fills a default event of the kind through `read`, called with its record and layout.
template <class Read>
Result<AuthEvent> read_event_of_kind(std::size_t kind, const Read& read) {
    AuthEvent event = default_event(kind, std::make_index_sequence<kEventKindCount>());
    Status error = std::visit([&](auto& record) { return read(record, layout_of(record)); }, event);
    if (error) return std::move(*error);
    return event;
}

}  // namespace

Result<AuthEvent> read_event_entries(std::size_t kind, const BufferedEntries& entries) {
    return read_event_of_kind(kind, [&](auto& record, const auto& layout) {
        return read_entries_into(entries, layout, record);
    });
}

Result<AuthEvent> read_event_elements(std::size_t kind, const BufferedArray& elements) {
    return read_event_of_kind(kind, [&](auto& record, const auto& layout) {
        return read_elements_into(elements, layout, record);
    });
}

}  // namespace vyr

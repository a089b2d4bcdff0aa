/*
 * Reads the members of an event whose kind is already known, from either a JSON object or a JSON
 * array. Each kind has a table of descriptors that pair a member with its reader, its key and its
 * presence rule, and a layout that joins the table to the name used in errors. The two entry
 * points at the end take a kind index, replace the event with a default one of that kind, then
 * visit it so that the matching layout drives the shared object or array reader. Kinds therefore
 * differ only in their tables, and no reading code is written per kind.
 */
#include "auth_events/event_fields.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

#include "auth_events/decision_records_reader.hpp"
#include "auth_events/json_syntax.hpp"
#include "auth_events/value_rules.hpp"

namespace vyr {

namespace {

using enum Presence;

// A null chain, like an absent one, leaves the decision without a chain.
Status read_optional_chain(JsonReader& reader, HeapOptional<ResponsibilityChain>& out) {
    // The peek below looks at the very next byte, so leading whitespace has to go first, or a null
    // after a space would be taken for a chain.
    skip_whitespace(reader);
    if (peek_byte(reader) == 'n') {
        // null, or a misspelt literal that fails as such.
        out = std::nullopt;
        // The literal still has to be consumed, so that the reader stands behind it for the next
        // entry. A returned error is passed on as it is.
        return skip_value(reader);
    }
    // The chain is read into a local, so `out` is left untouched when reading fails halfway.
    ResponsibilityChain chain;
    if (Status error = read_responsibility_chain(reader, chain)) return error;
    out = HeapOptional<ResponsibilityChain>(std::move(chain));
    // An empty Status means success, which is why the test above returns early when it holds
    // something.
    return std::nullopt;
}

// The member pointer and the reader are template arguments, while the descriptor type depends only
// on the kind, so members of different types fit in one array. The key is a separate literal:
// renaming a member leaves the JSON as it was, and changing the literal changes what is accepted.
// Entries follow the struct's declaration order. Array elements carry no keys, so do not reorder a
// table without considering the array form. policy_basis is the one field in these tables marked
// given_in_array; other optional texts use optional.
constexpr FieldDescriptor<Grant> kGrantFields[] = {
    field<&Grant::at_ms, read_u64>("at_ms", required),
    field<&Grant::authority_id, read_text>("authority_id", required),
    field<&Grant::granted_by, read_text>("granted_by", required),
    field<&Grant::granted_to, read_text>("granted_to", required),
    field<&Grant::scope, read_text_list>("scope", required),
    field<&Grant::effective_expiry_at_ms, read_u64>("effective_expiry_at_ms", required),
    field<&Grant::policy_basis, read_optional_text>("policy_basis", given_in_array),
    field<&Grant::signature, read_text>("signature", required),
};

// The optional texts use read_optional_text, which fits their OptText members, where the required
// ones use read_text. The reader and the presence rule are chosen separately, so change both when
// a field turns from required to optional.
constexpr FieldDescriptor<Revoke> kRevokeFields[] = {
    field<&Revoke::at_ms, read_u64>("at_ms", required),
    field<&Revoke::authority_id, read_text>("authority_id", required),
    field<&Revoke::revoked_by, read_text>("revoked_by", required),
    field<&Revoke::reason, read_optional_text>("reason", optional),
    field<&Revoke::reason_category, read_optional_text>("reason_category", optional),
    field<&Revoke::signature, read_text>("signature", required),
};

// The two agent ids have the same type, as do the two scopes, so a descriptor that joins the wrong
// member to a key still compiles. Check the member against the literal by eye when editing here.
constexpr FieldDescriptor<Delegate> kDelegateFields[] = {
    field<&Delegate::at_ms, read_u64>("at_ms", required),
    field<&Delegate::authority_id, read_text>("authority_id", required),
    field<&Delegate::delegated_by_agent_id, read_text>("delegated_by_agent_id", required),
    field<&Delegate::delegated_to_agent_id, read_text>("delegated_to_agent_id", required),
    field<&Delegate::inherited_scope, read_text_list>("inherited_scope", required),
    field<&Delegate::reduced_scope, read_text_list>("reduced_scope", required),
    field<&Delegate::supervision_mode, read_text>("supervision_mode", required),
    field<&Delegate::max_delegation_depth, read_u32>("max_delegation_depth", required),
    field<&Delegate::signature, read_text>("signature", required),
};

// The AST hash may be left out both here and in PolicyAmend, so a policy can go through
// registration and amendment without ever having one.
constexpr FieldDescriptor<PolicyRegister> kPolicyRegisterFields[] = {
    field<&PolicyRegister::at_ms, read_u64>("at_ms", required),
    field<&PolicyRegister::policy_id, read_text>("policy_id", required),
    field<&PolicyRegister::registered_by, read_text>("registered_by", required),
    field<&PolicyRegister::policy_ast_hash, read_optional_text>("policy_ast_hash", optional),
    field<&PolicyRegister::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<PolicyDeprecate> kPolicyDeprecateFields[] = {
    field<&PolicyDeprecate::at_ms, read_u64>("at_ms", required),
    field<&PolicyDeprecate::policy_id, read_text>("policy_id", required),
    field<&PolicyDeprecate::deprecated_by, read_text>("deprecated_by", required),
    field<&PolicyDeprecate::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<AgentCreate> kAgentCreateFields[] = {
    field<&AgentCreate::at_ms, read_u64>("at_ms", required),
    field<&AgentCreate::agent_id, read_text>("agent_id", required),
    field<&AgentCreate::owner_principal, read_text>("owner_principal", required),
    field<&AgentCreate::model_identifier, read_text>("model_identifier", required),
    field<&AgentCreate::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<AgentRetire> kAgentRetireFields[] = {
    field<&AgentRetire::at_ms, read_u64>("at_ms", required),
    field<&AgentRetire::agent_id, read_text>("agent_id", required),
    field<&AgentRetire::retired_by, read_text>("retired_by", required),
    field<&AgentRetire::signature, read_text>("signature", required),
};

// The reason is required for a challenge, unlike in Revoke, AuthoritySuspend and
// AuthorityReinstate, where it is optional.
constexpr FieldDescriptor<Challenge> kChallengeFields[] = {
    field<&Challenge::at_ms, read_u64>("at_ms", required),
    field<&Challenge::challenge_id, read_text>("challenge_id", required),
    field<&Challenge::authority_id, read_text>("authority_id", required),
    field<&Challenge::challenged_by, read_text>("challenged_by", required),
    field<&Challenge::reason, read_text>("reason", required),
    field<&Challenge::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<ChallengeResolved> kChallengeResolvedFields[] = {
    field<&ChallengeResolved::at_ms, read_u64>("at_ms", required),
    field<&ChallengeResolved::challenge_id, read_text>("challenge_id", required),
    field<&ChallengeResolved::outcome, read_text>("outcome", required),
    field<&ChallengeResolved::resolver, read_text>("resolver", required),
    field<&ChallengeResolved::signature, read_text>("signature", required),
};

// The versions go through read_u32 to match their 32-bit members, and content_hash is required
// even though the AST hash is not.
constexpr FieldDescriptor<PolicyAmend> kPolicyAmendFields[] = {
    field<&PolicyAmend::at_ms, read_u64>("at_ms", required),
    field<&PolicyAmend::policy_id, read_text>("policy_id", required),
    field<&PolicyAmend::prev_version, read_u32>("prev_version", required),
    field<&PolicyAmend::new_version, read_u32>("new_version", required),
    field<&PolicyAmend::content_hash, read_text>("content_hash", required),
    field<&PolicyAmend::amended_by, read_text>("amended_by", required),
    field<&PolicyAmend::policy_ast_hash, read_optional_text>("policy_ast_hash", optional),
    field<&PolicyAmend::signature, read_text>("signature", required),
};

// The version is read with the same 32-bit reader as model_version in ModelInfluenceRecord, so the
// two accept the same numbers and can be compared directly.
constexpr FieldDescriptor<ModelRegister> kModelRegisterFields[] = {
    field<&ModelRegister::at_ms, read_u64>("at_ms", required),
    field<&ModelRegister::model_id, read_text>("model_id", required),
    field<&ModelRegister::version, read_u32>("version", required),
    field<&ModelRegister::weight_hash, read_text>("weight_hash", required),
    field<&ModelRegister::training_fingerprint, read_text>("training_fingerprint", required),
    field<&ModelRegister::registered_by, read_text>("registered_by", required),
    field<&ModelRegister::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<AuthoritySuspend> kAuthoritySuspendFields[] = {
    field<&AuthoritySuspend::at_ms, read_u64>("at_ms", required),
    field<&AuthoritySuspend::authority_id, read_text>("authority_id", required),
    field<&AuthoritySuspend::suspended_by, read_text>("suspended_by", required),
    field<&AuthoritySuspend::reason, read_optional_text>("reason", optional),
    field<&AuthoritySuspend::reason_category, read_optional_text>("reason_category", optional),
    field<&AuthoritySuspend::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<AuthorityReinstate> kAuthorityReinstateFields[] = {
    field<&AuthorityReinstate::at_ms, read_u64>("at_ms", required),
    field<&AuthorityReinstate::authority_id, read_text>("authority_id", required),
    field<&AuthorityReinstate::reinstated_by, read_text>("reinstated_by", required),
    field<&AuthorityReinstate::reason, read_optional_text>("reason", optional),
    field<&AuthorityReinstate::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<AuthorityExpire> kAuthorityExpireFields[] = {
    field<&AuthorityExpire::at_ms, read_u64>("at_ms", required),
    field<&AuthorityExpire::authority_id, read_text>("authority_id", required),
    field<&AuthorityExpire::expired_by, read_text>("expired_by", required),
    field<&AuthorityExpire::expiry_type, read_optional_text>("expiry_type", optional),
    field<&AuthorityExpire::signature, read_text>("signature", required),
};

// The list of triggering decisions is marked required, not empty_when_absent, so leaving out the
// key is not a way to say that there were none.
constexpr FieldDescriptor<LossEvent> kLossEventFields[] = {
    field<&LossEvent::at_ms, read_u64>("at_ms", required),
    field<&LossEvent::loss_id, read_text>("loss_id", required),
    field<&LossEvent::affected_asset, read_text>("affected_asset", required),
    field<&LossEvent::loss_amount, read_optional_text>("loss_amount", optional),
    field<&LossEvent::loss_category, read_text>("loss_category", required),
    field<&LossEvent::triggering_decision_ids, read_text_list>("triggering_decision_ids", required),
    field<&LossEvent::recognized_by, read_text>("recognized_by", required),
    field<&LossEvent::signature, read_text>("signature", required),
};

// Four optional texts stand in a row before the two required fields that close the table. As they
// all share one type, only their keys and their places keep them apart.
constexpr FieldDescriptor<Consequence> kConsequenceFields[] = {
    field<&Consequence::at_ms, read_u64>("at_ms", required),
    field<&Consequence::consequence_id, read_text>("consequence_id", required),
    field<&Consequence::consequence_type, read_text>("consequence_type", required),
    field<&Consequence::consequence_severity, read_text>("consequence_severity", required),
    field<&Consequence::triggering_decision_ids, read_text_list>("triggering_decision_ids", required),
    field<&Consequence::affected_asset, read_optional_text>("affected_asset", optional),
    field<&Consequence::amount, read_optional_text>("amount", optional),
    field<&Consequence::description, read_optional_text>("description", optional),
    field<&Consequence::origin_enterprise_id, read_optional_text>("origin_enterprise_id", optional),
    field<&Consequence::recognized_by, read_text>("recognized_by", required),
    field<&Consequence::signature, read_text>("signature", required),
};

// Every field is required, and the acquirer and acquired ids form pairs of equal type. Swapping
// the members of a pair would compile and silently reverse the direction of the acquisition.
constexpr FieldDescriptor<EnterpriseAcquisition> kEnterpriseAcquisitionFields[] = {
    field<&EnterpriseAcquisition::at_ms, read_u64>("at_ms", required),
    field<&EnterpriseAcquisition::acquisition_id, read_text>("acquisition_id", required),
    field<&EnterpriseAcquisition::acquirer_tenant_id, read_text>("acquirer_tenant_id", required),
    field<&EnterpriseAcquisition::acquired_tenant_id, read_text>("acquired_tenant_id", required),
    field<&EnterpriseAcquisition::acquirer_root_principal, read_text>("acquirer_root_principal", required),
    field<&EnterpriseAcquisition::acquired_root_principal, read_text>("acquired_root_principal", required),
    field<&EnterpriseAcquisition::inheritance_policy, read_text>("inheritance_policy", required),
    field<&EnterpriseAcquisition::recognized_by, read_text>("recognized_by", required),
    field<&EnterpriseAcquisition::signature, read_text>("signature", required),
};

// The nested lists have readers of their own, which take a vector of the exact record type, so
// they cannot be attached to the wrong list. The attributions are required, whereas the probes may
// be absent and then stay an empty vector.
constexpr FieldDescriptor<ModelInfluenceRecord> kModelInfluenceRecordFields[] = {
    field<&ModelInfluenceRecord::at_ms, read_u64>("at_ms", required),
    field<&ModelInfluenceRecord::influence_id, read_text>("influence_id", required),
    field<&ModelInfluenceRecord::decision_id, read_text>("decision_id", required),
    field<&ModelInfluenceRecord::model_id, read_text>("model_id", required),
    field<&ModelInfluenceRecord::model_version, read_u32>("model_version", required),
    field<&ModelInfluenceRecord::attribution_frame, read_text>("attribution_frame", required),
    field<&ModelInfluenceRecord::feature_attribution, read_feature_attributions>("feature_attribution", required),
    field<&ModelInfluenceRecord::prediction_score, read_f64>("prediction_score", required),
    field<&ModelInfluenceRecord::decision_threshold, read_f64>("decision_threshold", required),
    field<&ModelInfluenceRecord::counterfactual_probes, read_counterfactual_probes>("counterfactual_probes",
                                                                                    empty_when_absent),
    field<&ModelInfluenceRecord::recognized_by, read_text>("recognized_by", required),
    field<&ModelInfluenceRecord::signature, read_text>("signature", required),
};

constexpr FieldDescriptor<EnterpriseDissolution> kEnterpriseDissolutionFields[] = {
    field<&EnterpriseDissolution::at_ms, read_u64>("at_ms", required),
    field<&EnterpriseDissolution::dissolution_id, read_text>("dissolution_id", required),
    field<&EnterpriseDissolution::dissolved_tenant_id, read_text>("dissolved_tenant_id", required),
    field<&EnterpriseDissolution::dissolved_root_principal, read_text>("dissolved_root_principal", required),
    field<&EnterpriseDissolution::dissolution_reason, read_text>("dissolution_reason", required),
    field<&EnterpriseDissolution::successor_in_interest, read_optional_text>("successor_in_interest", optional),
    field<&EnterpriseDissolution::signature, read_text>("signature", required),
};

// The keys insurer and insured differ by one letter at the end, but not in rule: the first is
// optional, the second required.
constexpr FieldDescriptor<ClaimEvent> kClaimEventFields[] = {
    field<&ClaimEvent::at_ms, read_u64>("at_ms", required),
    field<&ClaimEvent::claim_id, read_text>("claim_id", required),
    field<&ClaimEvent::loss_event_id, read_text>("loss_event_id", required),
    field<&ClaimEvent::claim_amount, read_optional_text>("claim_amount", optional),
    field<&ClaimEvent::claim_status, read_text>("claim_status", required),
    field<&ClaimEvent::insurer, read_optional_text>("insurer", optional),
    field<&ClaimEvent::insured, read_text>("insured", required),
    field<&ClaimEvent::filed_by, read_text>("filed_by", required),
    field<&ClaimEvent::signature, read_text>("signature", required),
};

// Both version references are required, while the parent list falls back to empty. The chain uses
// the local wrapper instead of read_responsibility_chain directly, because that reader must not be
// called on null and fills a plain chain, not an optional one.
constexpr FieldDescriptor<Decision> kDecisionFields[] = {
    field<&Decision::at_ms, read_u64>("at_ms", required),
    field<&Decision::decision_id, read_text>("decision_id", required),
    field<&Decision::actor_principal, read_text>("actor_principal", required),
    field<&Decision::capability, read_text>("capability", required),
    field<&Decision::subject, read_text>("subject", required),
    field<&Decision::model_version_ref, read_version_ref>("model_version_ref", required),
    field<&Decision::policy_version_ref, read_version_ref>("policy_version_ref", required),
    field<&Decision::outcome, read_text>("outcome", required),
    field<&Decision::parent_decision_ids, read_text_list>("parent_decision_ids", empty_when_absent),
    field<&Decision::responsibility_chain, read_optional_chain>("responsibility_chain", optional),
    field<&Decision::inputs_hash, read_optional_text>("inputs_hash", optional),
    field<&Decision::signature, read_text>("signature", required),
};

// A kind's layout: its errors name it "struct variant AuthEvent::<kind>".
template <class Kind, std::size_t Count>
constexpr RecordLayout<Kind> kind_layout(std::string_view name, const FieldDescriptor<Kind> (&fields)[Count]) {
    // Taking the table as an array reference lets the compiler deduce Count, so the full length
    // reaches the layout and a new descriptor needs no count changed by hand. The name is the
    // type's spelling, such as "AuthEvent::PolicyRegister", and not the tag "policy_register".
    return {RecordNaming::struct_variant, name, fields};
}

// One layout per kind, in kind order.
constexpr std::tuple kEventLayouts{
    kind_layout("AuthEvent::Grant", kGrantFields),
    kind_layout("AuthEvent::Revoke", kRevokeFields),
    kind_layout("AuthEvent::Delegate", kDelegateFields),
    kind_layout("AuthEvent::PolicyRegister", kPolicyRegisterFields),
    kind_layout("AuthEvent::PolicyDeprecate", kPolicyDeprecateFields),
    kind_layout("AuthEvent::AgentCreate", kAgentCreateFields),
    kind_layout("AuthEvent::AgentRetire", kAgentRetireFields),
    kind_layout("AuthEvent::Challenge", kChallengeFields),
    kind_layout("AuthEvent::ChallengeResolved", kChallengeResolvedFields),
    kind_layout("AuthEvent::PolicyAmend", kPolicyAmendFields),
    kind_layout("AuthEvent::ModelRegister", kModelRegisterFields),
    kind_layout("AuthEvent::AuthoritySuspend", kAuthoritySuspendFields),
    kind_layout("AuthEvent::AuthorityReinstate", kAuthorityReinstateFields),
    kind_layout("AuthEvent::AuthorityExpire", kAuthorityExpireFields),
    kind_layout("AuthEvent::LossEvent", kLossEventFields),
    kind_layout("AuthEvent::Consequence", kConsequenceFields),
    kind_layout("AuthEvent::EnterpriseAcquisition", kEnterpriseAcquisitionFields),
    kind_layout("AuthEvent::ModelInfluenceRecord", kModelInfluenceRecordFields),
    kind_layout("AuthEvent::EnterpriseDissolution", kEnterpriseDissolutionFields),
    kind_layout("AuthEvent::ClaimEvent", kClaimEventFields),
    kind_layout("AuthEvent::Decision", kDecisionFields),
};
// Fails the build when a kind is added to the count without a layout, or the other way round.
static_assert(std::tuple_size_v<decltype(kEventLayouts)> == kEventKindCount);

// The unnamed argument serves only to deduce the kind; its contents are never read.
template <class Kind>
constexpr const RecordLayout<Kind>& layout_of(const Kind&) {
    // The lookup goes by type, not by position, so it finds the right layout wherever it stands in
    // the tuple. It compiles only if the type occurs exactly once, which catches a kind that is
    // missing or listed twice.
    return std::get<RecordLayout<Kind>>(kEventLayouts);
}

// Makes `event` a default event of kind index `kind`.
template <std::size_t... Kinds>
void make_default(AuthEvent& event, std::size_t kind, std::index_sequence<Kinds...>) {
    // emplace needs its index at compile time but the kind is known only at run time, so the pack
    // expands into a table with one small function per index. Kind 3, for example, calls the
    // fourth entry, which runs emplace<3>() and leaves a default PolicyRegister.
    static constexpr void (*kMakers[])(AuthEvent&) = {[](AuthEvent& made) { made.emplace<Kinds>(); }...};
    // The index is used unchecked: callers must pass a kind below kEventKindCount.
    kMakers[kind](event);
}

// Fills a default event of the kind through `read`, called with its record and layout.
template <class Read>
Status read_event_of_kind(std::size_t kind, AuthEvent& event, const Read& read) {
    // This has to come before the visit, which picks the record type from the alternative the
    // event holds at that moment. It also discards the event's earlier contents, so after a failed
    // read the event is a default or partly filled one of the new kind, not what it was before.
    make_default(event, kind, std::make_index_sequence<kEventKindCount>());
    // The lambda is compiled once for each kind, giving `read` a record and a layout of matching
    // types.
    return std::visit([&](auto& record) { return read(record, layout_of(record)); }, event);
}

}  // namespace

// Reads the members from an object's entries. The caller settles the kind beforehand and passes in
// `first` and `other`, which go on unchanged to the object reader. With kind 20, for example, the
// event becomes a default Decision and kDecisionFields decides which keys fill it.
Status read_event_entries(JsonReader& reader, std::size_t kind, bool first, OtherEntry other, AuthEvent& event) {
    return read_event_of_kind(kind, event, [&](auto& record, const auto& layout) {
        return read_object_form<RecordErrors::after_value>(reader, first, layout, record, other);
    });
}

// Array counterpart of read_event_entries. It takes no handler for other entries, as elements have
// no keys that could be unknown, and it shares the same layouts, so a change to a table affects
// both forms.
Status read_event_elements(JsonReader& reader, std::size_t kind, AuthEvent& event) {
    return read_event_of_kind(kind, event, [&](auto& record, const auto& layout) {
        // Where the object form passes on its caller's `first`, this call fixes the flag at false,
        // so the function suits only a reader that is already past the array's first element.
        return read_array_form<RecordErrors::after_value>(reader, false, layout, record);
    });
}

}  // namespace vyr

/*
 * Fixes which members a snapshot's records have in JSON and in what order they come. A
 * write_record overload takes a record or an event and passes its fields to `out`. Where the field
 * names differ, a writer with plain arguments sits between, so both sources give the same members.
 * The same templates feed the JSON values built in snapshot_writer.cpp and the text hashed through
 * snapshot_text.cpp. Moving, adding or dropping a call therefore changes the hashed text.
 */
#pragma once
// The members of every record of the snapshot, handed to a RecordValue or a
// RecordText (record_writers.hpp) in ascending key order, so that the text is
// written without sorting. The replay writes each record straight from the
// event that it copies: a writer takes the event as well, directly where the
// two share the fields' names, else through one with the fields as arguments.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/decision_records.hpp"
#include "auth_events/decision_records_writer.hpp"
#include "auth_events/event.hpp"
#include "brevane/astate.hpp"
#include "brevane/record_writers.hpp"

namespace vyr {

// True when T is exactly one of the options; a derived or convertible type does not count, and an
// empty list gives false. The write_record templates constrained by it would otherwise all have
// the same signature and clash as redefinitions.
template <class T, class... Options>
concept OneOf = (std::same_as<T, Options> || ...);

// Takes loose fields because write_snapshot_head writes this record from a Grant, whose granted_to
// becomes the principal_id. The parameters are not in output order, and the two views have the
// same type, so swapped arguments would compile and put the ids under the wrong keys.
template <class Out>
void write_principal_authority(Out& out, std::string_view principal_id, std::string_view authority_id,
                               const TextList& effective_scope) {
    out.text("authority_id", authority_id);
    out.texts("effective_scope", effective_scope);
    out.text("principal_id", principal_id);
}

template <class Out>
void write_record(Out& out, const PrincipalAuthority& record) {
    write_principal_authority(out, record.principal_id, record.authority_id, record.effective_scope);
}

// Serves both ActiveGrant and the Grant entries of the replay. The two last keys share the
// beginning "granted_" and are ordered by the next letters, "b" before "t".
template <class Out>
void write_active_grant(Out& out, std::string_view authority_id, std::uint64_t effective_expiry_at_ms,
                        std::string_view granted_by, std::string_view granted_to) {
    out.text("authority_id", authority_id);
    out.number("effective_expiry_at_ms", effective_expiry_at_ms);
    out.text("granted_by", granted_by);
    out.text("granted_to", granted_to);
}

template <class Out>
void write_record(Out& out, const ActiveGrant& record) {
    write_active_grant(out, record.authority_id, record.effective_expiry_at_ms, record.granted_by, record.granted_to);
}

// The replay's Revocation entries reach this through a lambda in write_snapshot_head, and
// ActiveRevocation through the overload below, so that a change here alters both forms alike.
template <class Out>
void write_active_revocation(Out& out, std::string_view authority_id, std::uint64_t revoked_at_ms) {
    out.text("authority_id", authority_id);
    out.number("revoked_at_ms", revoked_at_ms);
}

template <class Out>
void write_record(Out& out, const ActiveRevocation& record) {
    write_active_revocation(out, record.authority_id, record.revoked_at_ms);
}

// Key order is decided byte by byte: "delegated_at_ms" precedes "depth" because "l" sorts before
// "p" at the third letter. A new member has to be placed by the same comparison, not beside the
// field it belongs to.
template <class Out>
void write_record(Out& out, const DelegationLink& record) {
    out.text("agent_id", record.agent_id);
    out.number("delegated_at_ms", record.delegated_at_ms);
    out.number("depth", record.depth);
    out.texts("effective_scope", record.effective_scope);
    out.number("max_delegation_depth", record.max_delegation_depth);
    out.optional_text("parent_agent_id", record.parent_agent_id);
    out.text("supervision_mode", record.supervision_mode);
}

template <class Out>
void write_record(Out& out, const DelegationNode& record) {
    // The chain becomes a JSON array whichever Out is in use, since it is handed on as one
    // finished value. The links keep the order of record.chain, and a node without links hands on
    // an empty array.
    out.text("agent_id", record.agent_id);
    JsonArray chain;
    chain.reserve(record.chain.size());
    for (const DelegationLink& link : record.chain) {
        // A fresh writer for each link, because its built value is moved into the array at the end
        // of the pass.
        RecordValue value;
        write_record(value, link);
        chain.emplace_back(std::move(value.built));
    }
    out.value("chain", std::move(chain));
}

// The parameters put the policy first, while the output starts with the amendment:
// "amended_at_ms", "amended_by", "content_hash", "policy_id", "version". Callers follow the
// parameter order, and the body alone decides the order in the text.
template <class Out>
void write_policy_version(Out& out, std::string_view policy_id, std::uint32_t version, std::string_view content_hash,
                          std::uint64_t amended_at_ms, std::string_view amended_by) {
    out.number("amended_at_ms", amended_at_ms);
    out.text("amended_by", amended_by);
    out.text("content_hash", content_hash);
    out.text("policy_id", policy_id);
    out.number("version", version);
}

template <class Out>
void write_record(Out& out, const PolicyVersion& record) {
    write_policy_version(out, record.policy_id, record.version, record.content_hash, record.amended_at_ms,
                         record.amended_by);
}

// The PolicyVersion that the event makes.
template <class Out>
void write_record(Out& out, const PolicyAmend& event) {
    // Two fields change their names on the way: new_version becomes "version" and at_ms becomes
    // "amended_at_ms". An event with new_version 3 and at_ms 5000 gives the text of a
    // PolicyVersion with version 3 and amended_at_ms 5000.
    write_policy_version(out, event.policy_id, event.new_version, event.content_hash, event.at_ms, event.amended_by);
}

// Four of the parameters are string views, so the compiler does not notice when weight_hash and
// training_fingerprint change places. The mistake would appear as values under the wrong keys and
// as different digests.
template <class Out>
void write_model_version(Out& out, std::string_view model_id, std::uint32_t version, std::string_view weight_hash,
                         std::string_view training_fingerprint, std::uint64_t registered_at_ms,
                         std::string_view registered_by) {
    out.text("model_id", model_id);
    out.number("registered_at_ms", registered_at_ms);
    out.text("registered_by", registered_by);
    out.text("training_fingerprint", training_fingerprint);
    out.number("version", version);
    out.text("weight_hash", weight_hash);
}

template <class Out>
void write_record(Out& out, const ModelVersion& record) {
    write_model_version(out, record.model_id, record.version, record.weight_hash, record.training_fingerprint,
                        record.registered_at_ms, record.registered_by);
}

// The ModelVersion that the event makes.
template <class Out>
void write_record(Out& out, const ModelRegister& event) {
    // The event's at_ms is the time written as "registered_at_ms"; the other fields have the same
    // names in the record.
    write_model_version(out, event.model_id, event.version, event.weight_hash, event.training_fingerprint, event.at_ms,
                        event.registered_by);
}

// The timestamp is the one member here without an absent state, so it is passed on even when all
// the texts are absent. It stands between "policy_owner" and "supervisor" by key order, although
// it belongs to the chain as a whole.
template <class Out>
void write_record(Out& out, const ResponsibilityChain& chain) {
    out.optional_text("actor", chain.actor);
    out.optional_text("approving_authority", chain.approving_authority);
    out.optional_text("asset_owner", chain.asset_owner);
    out.optional_text("delegated_from", chain.delegated_from);
    out.optional_text("model_owner", chain.model_owner);
    out.optional_text("policy_owner", chain.policy_owner);
    out.number("responsibility_timestamp_ms", chain.responsibility_timestamp_ms);
    out.optional_text("supervisor", chain.supervisor);
}

// The type parameter ends in an underscore because Decision is itself one of the two permitted
// types, which a parameter of that name would hide. Fields are read by name, so both types must
// keep the same spelling; a field renamed in just one of them stops the instantiation for that
// type from compiling.
template <class Out, OneOf<DecisionRecord, Decision> Decision_>
void write_record(Out& out, const Decision_& record) {
    out.text("actor_principal", record.actor_principal);
    out.number("at_ms", record.at_ms);
    out.text("capability", record.capability);
    out.text("decision_id", record.decision_id);
    out.optional_text("inputs_hash", record.inputs_hash);
    out.version_ref("model_version_ref", record.model_version_ref);
    out.text("outcome", record.outcome);
    // A decision without parents has no such member. The "triggering_decision_ids" of losses and
    // consequences follow another rule: those lists are passed to `out` without a test for
    // emptiness.
    if (!record.parent_decision_ids.empty()) out.texts("parent_decision_ids", record.parent_decision_ids);
    out.version_ref("policy_version_ref", record.policy_version_ref);
    // The test guards the dereference inside the lambda. The lambda takes `auto&` because `out`
    // chooses the type of the writer for the inner object, and write_record then resolves to the
    // ResponsibilityChain overload for it.
    if (record.responsibility_chain) {
        out.nested("responsibility_chain",
                   [&record](auto& chain) { write_record(chain, *record.responsibility_chain); });
    }
    out.text("subject", record.subject);
}

// "reason" comes before "reason_category" because a key that is the beginning of another sorts
// first. Both go through text_or_null, unlike the optional texts of a decision, so the two calls
// are not interchangeable in the format.
template <class Out>
void write_active_suspension(Out& out, std::string_view authority_id, std::uint64_t suspended_at_ms,
                             std::string_view suspended_by, const OptText& reason, const OptText& reason_category) {
    out.text("authority_id", authority_id);
    out.text_or_null("reason", reason);
    out.text_or_null("reason_category", reason_category);
    out.number("suspended_at_ms", suspended_at_ms);
    out.text("suspended_by", suspended_by);
}

template <class Out>
void write_record(Out& out, const ActiveSuspension& record) {
    write_active_suspension(out, record.authority_id, record.suspended_at_ms, record.suspended_by, record.reason,
                            record.reason_category);
}

// The ActiveSuspension that the event makes.
template <class Out>
void write_record(Out& out, const AuthoritySuspend& event) {
    // The suspension's at_ms is written as "suspended_at_ms"; reason and category are passed on as
    // they are, absent or not.
    write_active_suspension(out, event.authority_id, event.at_ms, event.suspended_by, event.reason,
                            event.reason_category);
}

// The keys part at their sixth letter: "expired_at_ms" and "expired_by" have "e" where
// "expiry_type" has "y", so the type comes last.
template <class Out>
void write_expired_authority(Out& out, std::string_view authority_id, std::uint64_t expired_at_ms,
                             std::string_view expired_by, const OptText& expiry_type) {
    out.text("authority_id", authority_id);
    out.number("expired_at_ms", expired_at_ms);
    out.text("expired_by", expired_by);
    out.text_or_null("expiry_type", expiry_type);
}

template <class Out>
void write_record(Out& out, const ExpiredAuthority& record) {
    write_expired_authority(out, record.authority_id, record.expired_at_ms, record.expired_by, record.expiry_type);
}

// The ExpiredAuthority that the event makes.
template <class Out>
void write_record(Out& out, const AuthorityExpire& event) {
    write_expired_authority(out, event.authority_id, event.at_ms, event.expired_by, event.expiry_type);
}

// The view of an optional text.
inline std::optional<std::string_view> text_view(const std::optional<std::string>& text) {
    // Absence has to survive the conversion, since the writers below leave a member out for
    // nullopt but not for an empty view. The view points into the caller's string, which must
    // outlive it; the callers here hold their record by reference until the write is done.
    if (!text) return std::nullopt;
    return *text;
}

// An absent optional text is left out, while an empty one is written.
template <class Out>
void write_responsibility_entry(Out& out, std::string_view decision_id, std::string_view principal,
                                std::string_view responsibility_type, std::uint64_t at_ms,
                                std::optional<std::string_view> delegated_from) {
    out.number("at_ms", at_ms);
    out.text("decision_id", decision_id);
    if (delegated_from) out.text("delegated_from", *delegated_from);
    out.text("principal", principal);
    out.text("responsibility_type", responsibility_type);
}

template <class Out>
void write_record(Out& out, const ResponsibilityEntry& record) {
    // The record owns its texts while the replay's entry view refers to them, so the optional text
    // is turned into a view to let both use one writer.
    write_responsibility_entry(out, record.decision_id, record.principal, record.responsibility_type, record.at_ms,
                               text_view(record.delegated_from));
}

// The ids keep the order of the list in the record or event. They are not sorted here, so two
// losses that differ just in that order have different texts.
template <class Out, OneOf<LossEventRecord, LossEvent> Loss>
void write_record(Out& out, const Loss& record) {
    out.text("affected_asset", record.affected_asset);
    out.number("at_ms", record.at_ms);
    out.optional_text("loss_amount", record.loss_amount);
    out.text("loss_category", record.loss_category);
    out.text("loss_id", record.loss_id);
    out.text("recognized_by", record.recognized_by);
    out.texts("triggering_decision_ids", record.triggering_decision_ids);
}

// "insured" and "insurer" differ in their last letter alone, "d" before "r", which places the
// required text ahead of the optional one.
template <class Out, OneOf<ClaimEventRecord, ClaimEvent> Claim>
void write_record(Out& out, const Claim& record) {
    out.number("at_ms", record.at_ms);
    out.optional_text("claim_amount", record.claim_amount);
    out.text("claim_id", record.claim_id);
    out.text("claim_status", record.claim_status);
    out.text("filed_by", record.filed_by);
    out.text("insured", record.insured);
    out.optional_text("insurer", record.insurer);
    out.text("loss_event_id", record.loss_event_id);
}

// Besides LossLineageEntry, this serves the replay's entry views, where one written text may be
// repeated many times. The text must therefore depend on these four arguments and on nothing that
// changes from copy to copy.
template <class Out>
void write_loss_lineage_entry(Out& out, std::string_view loss_event_id, std::string_view layer,
                              std::string_view reference, std::optional<std::string_view> principal) {
    out.text("layer", layer);
    out.text("loss_event_id", loss_event_id);
    if (principal) out.text("principal", *principal);
    out.text("reference", reference);
}

template <class Out>
void write_record(Out& out, const LossLineageEntry& record) {
    write_loss_lineage_entry(out, record.loss_event_id, record.layer, record.reference, text_view(record.principal));
}

// As with decisions, the underscore keeps the parameter from hiding the event type Consequence.
template <class Out, OneOf<ConsequenceRecord, Consequence> Consequence_>
void write_record(Out& out, const Consequence_& record) {
    out.optional_text("affected_asset", record.affected_asset);
    out.optional_text("amount", record.amount);
    out.number("at_ms", record.at_ms);
    out.text("consequence_id", record.consequence_id);
    out.text("consequence_severity", record.consequence_severity);
    out.text("consequence_type", record.consequence_type);
    out.optional_text("description", record.description);
    out.optional_text("origin_enterprise_id", record.origin_enterprise_id);
    out.text("recognized_by", record.recognized_by);
    out.texts("triggering_decision_ids", record.triggering_decision_ids);
}

// The three beginnings are close: "acquired_" precedes "acquirer_" by "d" before "r", and both
// precede "acquisition_id" by "e" before "s" in the seventh letter.
template <class Out, OneOf<AcquisitionRecord, EnterpriseAcquisition> Acquisition>
void write_record(Out& out, const Acquisition& record) {
    out.text("acquired_root_principal", record.acquired_root_principal);
    out.text("acquired_tenant_id", record.acquired_tenant_id);
    out.text("acquirer_root_principal", record.acquirer_root_principal);
    out.text("acquirer_tenant_id", record.acquirer_tenant_id);
    out.text("acquisition_id", record.acquisition_id);
    out.number("at_ms", record.at_ms);
    out.text("inheritance_policy", record.inheritance_policy);
    out.text("recognized_by", record.recognized_by);
}

template <class Out, OneOf<ModelInfluence, ModelInfluenceRecord> Influence>
void write_record(Out& out, const Influence& record) {
    // The nested lists are written by their own writers into a JSON object,
    // whose members are handed on at their places in the key order.
    JsonObject lists;
    // Called without a condition, because lists.at further down relies on this member being there.
    // The probes are added just when there are some, so that their absence carries over to the
    // output.
    write_feature_attribution(lists, record.feature_attribution);
    if (!record.counterfactual_probes.empty()) write_counterfactual_probes(lists, record.counterfactual_probes);
    out.number("at_ms", record.at_ms);
    out.text("attribution_frame", record.attribution_frame);
    // Looked up with find, since the member is missing when the record has no probes. Its place is
    // here because "counterfactual_probes" sorts after "attribution_frame" and before
    // "decision_id".
    if (const auto probes = lists.find("counterfactual_probes"); probes != lists.end()) {
        out.value(probes->first, std::move(probes->second));
    }
    out.text("decision_id", record.decision_id);
    out.real("decision_threshold", record.decision_threshold);
    // Moved out of the temporary object, which is not read for this member again.
    out.value("feature_attribution", std::move(lists.at("feature_attribution")));
    out.text("influence_id", record.influence_id);
    out.text("model_id", record.model_id);
    out.number("model_version", record.model_version);
    out.real("prediction_score", record.prediction_score);
    out.text("recognized_by", record.recognized_by);
}

// "dissolution_" precedes "dissolved_" because "u" sorts before "v", so the id and the reason come
// ahead of the principal and the tenant.
template <class Out, OneOf<DissolutionRecord, EnterpriseDissolution> Dissolution>
void write_record(Out& out, const Dissolution& record) {
    out.number("at_ms", record.at_ms);
    out.text("dissolution_id", record.dissolution_id);
    out.text("dissolution_reason", record.dissolution_reason);
    out.text("dissolved_root_principal", record.dissolved_root_principal);
    out.text("dissolved_tenant_id", record.dissolved_tenant_id);
    out.optional_text("successor_in_interest", record.successor_in_interest);
}

// The signing message is part of this text, so it must have its final value before the envelope is
// written for the state id. It precedes "signing_message_algorithm" as the shorter of two keys
// with the same beginning.
template <class Out>
void write_record(Out& out, const SignatureEnvelope& envelope) {
    // The inner object has a key order of its own, independent of the members around it.
    out.nested("pq_signatures", [&envelope](auto& signatures) {
        signatures.text("falcon_512", envelope.pq_signatures.falcon_512);
        signatures.text("ml_dsa_65", envelope.pq_signatures.ml_dsa_65);
        signatures.text("slh_dsa_128f", envelope.pq_signatures.slh_dsa_128f);
    });
    out.text("signing_engine_id", envelope.signing_engine_id);
    out.text("signing_engine_public_key_fingerprint", envelope.signing_engine_public_key_fingerprint);
    out.text("signing_engine_version", envelope.signing_engine_version);
    out.text("signing_message", envelope.signing_message);
    out.text("signing_message_algorithm", envelope.signing_message_algorithm);
}

}  // namespace vyr

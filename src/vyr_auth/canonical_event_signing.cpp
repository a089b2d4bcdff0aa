/*
 * Builds the 32-byte message that an event's signatures cover: the event becomes a JSON object,
 * the object becomes canonical text, and the text is hashed with SHA3-256.
 * canonical_signing_message drives this through event_signing_object, which tags the kind, lets
 * the write_fields overload for the event's type add its fields, and blanks the signature last.
 * The key names, the form of the values and the presence or absence of optional keys all reach the
 * hash. Changing one of them for an event type changes the message of events already signed, and
 * their signatures then no longer match.
 */
#include "vyr_auth/canonical_event_signing.hpp"

#include <string>
#include <variant>

#include "auth_events/decision_records_writer.hpp"
#include "auth_events/json_writing.hpp"
#include "brevane/canonical_json.hpp"

namespace vyr {

namespace {

// The visitor in event_signing_object picks among these overloads by the event's static type, so
// an event type added to AuthEvent without an overload of its own stops the build instead of being
// signed without its fields.
void write_fields(JsonObject& object, const Grant& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"authority_id", event.authority_id},
        {"granted_by", event.granted_by},
        {"granted_to", event.granted_to},
        {"scope", text_array(event.scope)},
        {"effective_expiry_at_ms", unsigned_value(event.effective_expiry_at_ms)},
        // The one optional text that stands as null when absent.
        {"policy_basis", text_or_null(event.policy_basis)},
    });
}

void write_fields(JsonObject& object, const Revoke& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"authority_id", event.authority_id},
        {"revoked_by", event.revoked_by},
    });
    // These stand outside the list because the list inserts all its entries unconditionally. An
    // absent reason leaves no key at all, whereas a grant's absent policy_basis leaves a null; the
    // two forms give different canonical texts and must not be swapped.
    set_if_present(object, "reason", event.reason);
    set_if_present(object, "reason_category", event.reason_category);
}

// The inherited and the reduced scope go in as two separate arrays, so the signatures bind both
// what the delegating agent held and what it passed on; altering either list changes the message.
void write_fields(JsonObject& object, const Delegate& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"authority_id", event.authority_id},
        {"delegated_by_agent_id", event.delegated_by_agent_id},
        {"delegated_to_agent_id", event.delegated_to_agent_id},
        {"inherited_scope", text_array(event.inherited_scope)},
        {"reduced_scope", text_array(event.reduced_scope)},
        {"supervision_mode", event.supervision_mode},
        {"max_delegation_depth", unsigned_value(event.max_delegation_depth)},
    });
}

void write_fields(JsonObject& object, const PolicyRegister& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"policy_id", event.policy_id},
        {"registered_by", event.registered_by},
    });
    // A registration without this hash signs only the three keys above, besides the kind and the
    // blank signature.
    set_if_present(object, "policy_ast_hash", event.policy_ast_hash);
}

void write_fields(JsonObject& object, const PolicyDeprecate& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"policy_id", event.policy_id},
        {"deprecated_by", event.deprecated_by},
    });
}

void write_fields(JsonObject& object, const AgentCreate& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"agent_id", event.agent_id},
        {"owner_principal", event.owner_principal},
        {"model_identifier", event.model_identifier},
    });
}

void write_fields(JsonObject& object, const AgentRetire& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"agent_id", event.agent_id},
        {"retired_by", event.retired_by},
    });
}

void write_fields(JsonObject& object, const Challenge& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"challenge_id", event.challenge_id},
        {"authority_id", event.authority_id},
        {"challenged_by", event.challenged_by},
        {"reason", event.reason},
    });
}

void write_fields(JsonObject& object, const ChallengeResolved& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"challenge_id", event.challenge_id},
        {"outcome", event.outcome},
        {"resolver", event.resolver},
    });
}

// Both version numbers are signed, which ties the amendment to the version it replaces: an
// amendment from 3 to 4 and one from 2 to 4 have different messages even if all else is equal. The
// numbers are written as given, without being compared here.
void write_fields(JsonObject& object, const PolicyAmend& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"policy_id", event.policy_id},
        {"prev_version", unsigned_value(event.prev_version)},
        {"new_version", unsigned_value(event.new_version)},
        {"content_hash", event.content_hash},
        {"amended_by", event.amended_by},
    });
    set_if_present(object, "policy_ast_hash", event.policy_ast_hash);
}

void write_fields(JsonObject& object, const ModelRegister& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"model_id", event.model_id},
        {"version", unsigned_value(event.version)},
        {"weight_hash", event.weight_hash},
        {"training_fingerprint", event.training_fingerprint},
        {"registered_by", event.registered_by},
    });
}

void write_fields(JsonObject& object, const AuthoritySuspend& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"authority_id", event.authority_id},
        {"suspended_by", event.suspended_by},
    });
    // The same two optional keys as for a revocation, each tested by itself, so a category can be
    // signed without a reason and the other way round.
    set_if_present(object, "reason", event.reason);
    set_if_present(object, "reason_category", event.reason_category);
}

void write_fields(JsonObject& object, const AuthorityReinstate& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"authority_id", event.authority_id},
        {"reinstated_by", event.reinstated_by},
    });
    // A reinstatement has no reason_category, unlike a suspension, so the reason is its one
    // optional key.
    set_if_present(object, "reason", event.reason);
}

void write_fields(JsonObject& object, const AuthorityExpire& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"authority_id", event.authority_id},
        {"expired_by", event.expired_by},
    });
    set_if_present(object, "expiry_type", event.expiry_type);
}

void write_fields(JsonObject& object, const LossEvent& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"loss_id", event.loss_id},
        {"affected_asset", event.affected_asset},
        {"loss_category", event.loss_category},
        {"triggering_decision_ids", text_array(event.triggering_decision_ids)},
        {"recognized_by", event.recognized_by},
    });
    // A loss without an amount has no such key, so its message differs from that of the same loss
    // with an amount stated.
    set_if_present(object, "loss_amount", event.loss_amount);
}

void write_fields(JsonObject& object, const Consequence& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"consequence_id", event.consequence_id},
        {"consequence_type", event.consequence_type},
        {"consequence_severity", event.consequence_severity},
        {"triggering_decision_ids", text_array(event.triggering_decision_ids)},
        {"recognized_by", event.recognized_by},
    });
    // Each of the four is tested by itself, so a consequence has its six fixed keys and up to four
    // more, ten in all before the kind and the signature are counted.
    set_if_present(object, "affected_asset", event.affected_asset);
    set_if_present(object, "amount", event.amount);
    set_if_present(object, "description", event.description);
    set_if_present(object, "origin_enterprise_id", event.origin_enterprise_id);
}

void write_fields(JsonObject& object, const EnterpriseAcquisition& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"acquisition_id", event.acquisition_id},
        {"acquirer_tenant_id", event.acquirer_tenant_id},
        {"acquired_tenant_id", event.acquired_tenant_id},
        {"acquirer_root_principal", event.acquirer_root_principal},
        {"acquired_root_principal", event.acquired_root_principal},
        {"inheritance_policy", event.inheritance_policy},
        {"recognized_by", event.recognized_by},
    });
}

// The two scores pass through float_value, and the text it leads to is part of what is hashed. A
// change in how floating-point numbers are written would therefore change the messages of these
// records even though the scores stay the same.
void write_fields(JsonObject& object, const ModelInfluenceRecord& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"influence_id", event.influence_id},
        {"decision_id", event.decision_id},
        {"model_id", event.model_id},
        {"model_version", unsigned_value(event.model_version)},
        {"attribution_frame", event.attribution_frame},
        {"prediction_score", float_value(event.prediction_score)},
        {"decision_threshold", float_value(event.decision_threshold)},
        {"recognized_by", event.recognized_by},
    });
    write_feature_attribution(object, event.feature_attribution);
    // An empty list is skipped rather than written as an empty array, the opposite of a decision's
    // parent_decision_ids. Dropping this test could add a key to records without probes and so
    // change their messages.
    if (!event.counterfactual_probes.empty()) {
        write_counterfactual_probes(object, event.counterfactual_probes);
    }
}

void write_fields(JsonObject& object, const EnterpriseDissolution& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"dissolution_id", event.dissolution_id},
        {"dissolved_tenant_id", event.dissolved_tenant_id},
        {"dissolved_root_principal", event.dissolved_root_principal},
        {"dissolution_reason", event.dissolution_reason},
    });
    // Left out when no successor is named, so that such a dissolution signs its five fixed fields
    // alone.
    set_if_present(object, "successor_in_interest", event.successor_in_interest);
}

void write_fields(JsonObject& object, const ClaimEvent& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"claim_id", event.claim_id},
        {"loss_event_id", event.loss_event_id},
        {"claim_status", event.claim_status},
        {"insured", event.insured},
        {"filed_by", event.filed_by},
    });
    // The amount and the insurer do not depend on the insured field above: each is written
    // whenever it is present, whatever that field says.
    set_if_present(object, "claim_amount", event.claim_amount);
    set_if_present(object, "insurer", event.insurer);
}

void write_fields(JsonObject& object, const Decision& event) {
    object.insert({
        {"at_ms", unsigned_value(event.at_ms)},
        {"decision_id", event.decision_id},
        {"actor_principal", event.actor_principal},
        {"capability", event.capability},
        {"subject", event.subject},
        {"model_version_ref", version_ref_value(event.model_version_ref)},
        {"policy_version_ref", version_ref_value(event.policy_version_ref)},
        {"outcome", event.outcome},
        // Unlike the snapshot's decision records, the event writes its parents also when empty.
        {"parent_decision_ids", text_array(event.parent_decision_ids)},
    });
    // The chain is dereferenced only after this test. Without a chain the writer is not called, so
    // the decision's object gets no entry for it, while the two version references above have
    // their keys in any case.
    if (event.responsibility_chain) {
        write_responsibility_chain(object, *event.responsibility_chain);
    }
    set_if_present(object, "inputs_hash", event.inputs_hash);
}

}  // namespace

// Copies the tag into the object, so the view need only be valid during the call. A "kind" already
// there is replaced, not kept.
void write_kind_tag(JsonObject& object, std::string_view tag) {
    object.insert_or_assign("kind", JsonValue(std::string(tag)));
}

// The order matters at the end: the signature is blanked after the fields are written and by
// assignment, so the empty text wins over whatever may already stand under that key. Two events
// that differ only in their stored signature text therefore give equal objects.
JsonObject event_signing_object(const AuthEvent& event) {
    JsonObject object;
    write_kind_tag(object, event_kind_name(event));
    // The generic lambda is instantiated once per event type, which is how the overload is settled
    // at compile time while the type held is found at run time.
    std::visit([&object](const auto& kind) { write_fields(object, kind); }, event);
    // The signatures cannot sign themselves: the event's own text never enters the message.
    object.insert_or_assign("signature", JsonValue(std::string()));
    return object;
}

// Signing and verifying must both arrive at this value. verify_event_signatures recomputes it from
// the event and compares it with the supplied message before it looks at a signature.
Digest canonical_signing_message(const AuthEvent& event) {
    return sha3_256(canonical_json(event_signing_object(event)));
}

}  // namespace vyr

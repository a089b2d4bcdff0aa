#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "auth_events/decision_records.hpp"
#include "auth_events/json_writing.hpp"
#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/snapshot_keys.hpp"

namespace vyr {

namespace {

JsonValue record_value(const PrincipalAuthority& record) {
    return JsonObject{
        {"principal_id", record.principal_id},
        {"authority_id", record.authority_id},
        {"effective_scope", text_array(record.effective_scope)},
    };
}

JsonValue record_value(const ActiveGrant& record) {
    return JsonObject{
        {"authority_id", record.authority_id},
        {"granted_by", record.granted_by},
        {"granted_to", record.granted_to},
        {"effective_expiry_at_ms", unsigned_value(record.effective_expiry_at_ms)},
    };
}

JsonValue record_value(const ActiveRevocation& record) {
    return JsonObject{
        {"authority_id", record.authority_id},
        {"revoked_at_ms", unsigned_value(record.revoked_at_ms)},
    };
}

JsonValue record_value(const DelegationLink& record) {
    JsonObject object{
        {"depth", unsigned_value(record.depth)},
        {"agent_id", record.agent_id},
        {"supervision_mode", record.supervision_mode},
        {"effective_scope", text_array(record.effective_scope)},
        {"max_delegation_depth", unsigned_value(record.max_delegation_depth)},
        {"delegated_at_ms", unsigned_value(record.delegated_at_ms)},
    };
    set_if_present(object, "parent_agent_id", record.parent_agent_id);
    return object;
}

JsonValue record_value(const PolicyVersion& record) {
    return JsonObject{
        {"policy_id", record.policy_id},
        {"version", unsigned_value(record.version)},
        {"content_hash", record.content_hash},
        {"amended_at_ms", unsigned_value(record.amended_at_ms)},
        {"amended_by", record.amended_by},
    };
}

JsonValue record_value(const ModelVersion& record) {
    return JsonObject{
        {"model_id", record.model_id},
        {"version", unsigned_value(record.version)},
        {"weight_hash", record.weight_hash},
        {"training_fingerprint", record.training_fingerprint},
        {"registered_at_ms", unsigned_value(record.registered_at_ms)},
        {"registered_by", record.registered_by},
    };
}

JsonValue record_value(const DecisionRecord& record) {
    JsonObject object{
        {"decision_id", record.decision_id},
        {"actor_principal", record.actor_principal},
        {"capability", record.capability},
        {"subject", record.subject},
        {"model_version_ref", version_ref_value(record.model_version_ref)},
        {"policy_version_ref", version_ref_value(record.policy_version_ref)},
        {"outcome", record.outcome},
        {"at_ms", unsigned_value(record.at_ms)},
    };
    if (!record.parent_decision_ids.empty()) {
        object.insert_or_assign("parent_decision_ids", text_array(record.parent_decision_ids));
    }
    if (record.responsibility_chain) {
        write_responsibility_chain(object, *record.responsibility_chain);
    }
    set_if_present(object, "inputs_hash", record.inputs_hash);
    return object;
}

JsonValue record_value(const ActiveSuspension& record) {
    return JsonObject{
        {"authority_id", record.authority_id},
        {"suspended_at_ms", unsigned_value(record.suspended_at_ms)},
        {"suspended_by", record.suspended_by},
        {"reason", text_or_null(record.reason)},
        {"reason_category", text_or_null(record.reason_category)},
    };
}

JsonValue record_value(const ExpiredAuthority& record) {
    return JsonObject{
        {"authority_id", record.authority_id},
        {"expired_at_ms", unsigned_value(record.expired_at_ms)},
        {"expired_by", record.expired_by},
        {"expiry_type", text_or_null(record.expiry_type)},
    };
}

JsonValue record_value(const ResponsibilityEntry& record) {
    JsonObject object{
        {"decision_id", record.decision_id},
        {"principal", record.principal},
        {"responsibility_type", record.responsibility_type},
        {"at_ms", unsigned_value(record.at_ms)},
    };
    set_if_present(object, "delegated_from", record.delegated_from);
    return object;
}

JsonValue record_value(const LossEventRecord& record) {
    JsonObject object{
        {"loss_id", record.loss_id},
        {"affected_asset", record.affected_asset},
        {"loss_category", record.loss_category},
        {"triggering_decision_ids", text_array(record.triggering_decision_ids)},
        {"at_ms", unsigned_value(record.at_ms)},
        {"recognized_by", record.recognized_by},
    };
    set_if_present(object, "loss_amount", record.loss_amount);
    return object;
}

JsonValue record_value(const ClaimEventRecord& record) {
    JsonObject object{
        {"claim_id", record.claim_id},
        {"loss_event_id", record.loss_event_id},
        {"claim_status", record.claim_status},
        {"insured", record.insured},
        {"at_ms", unsigned_value(record.at_ms)},
        {"filed_by", record.filed_by},
    };
    set_if_present(object, "claim_amount", record.claim_amount);
    set_if_present(object, "insurer", record.insurer);
    return object;
}

JsonValue record_value(const LossLineageEntry& record) {
    JsonObject object{
        {"loss_event_id", record.loss_event_id},
        {"layer", record.layer},
        {"reference", record.reference},
    };
    set_if_present(object, "principal", record.principal);
    return object;
}

JsonValue record_value(const ConsequenceRecord& record) {
    JsonObject object{
        {"consequence_id", record.consequence_id},
        {"consequence_type", record.consequence_type},
        {"consequence_severity", record.consequence_severity},
        {"triggering_decision_ids", text_array(record.triggering_decision_ids)},
        {"at_ms", unsigned_value(record.at_ms)},
        {"recognized_by", record.recognized_by},
    };
    set_if_present(object, "affected_asset", record.affected_asset);
    set_if_present(object, "amount", record.amount);
    set_if_present(object, "description", record.description);
    set_if_present(object, "origin_enterprise_id", record.origin_enterprise_id);
    return object;
}

JsonValue record_value(const AcquisitionRecord& record) {
    return JsonObject{
        {"acquisition_id", record.acquisition_id},
        {"acquirer_tenant_id", record.acquirer_tenant_id},
        {"acquired_tenant_id", record.acquired_tenant_id},
        {"acquirer_root_principal", record.acquirer_root_principal},
        {"acquired_root_principal", record.acquired_root_principal},
        {"inheritance_policy", record.inheritance_policy},
        {"at_ms", unsigned_value(record.at_ms)},
        {"recognized_by", record.recognized_by},
    };
}

JsonValue record_value(const ModelInfluence& record) {
    JsonObject object{
        {"influence_id", record.influence_id},
        {"decision_id", record.decision_id},
        {"model_id", record.model_id},
        {"model_version", unsigned_value(record.model_version)},
        {"attribution_frame", record.attribution_frame},
        {"prediction_score", float_value(record.prediction_score)},
        {"decision_threshold", float_value(record.decision_threshold)},
        {"at_ms", unsigned_value(record.at_ms)},
        {"recognized_by", record.recognized_by},
    };
    write_feature_attribution(object, record.feature_attribution);
    if (!record.counterfactual_probes.empty()) {
        write_counterfactual_probes(object, record.counterfactual_probes);
    }
    return object;
}

JsonValue record_value(const DissolutionRecord& record) {
    JsonObject object{
        {"dissolution_id", record.dissolution_id},
        {"dissolved_tenant_id", record.dissolved_tenant_id},
        {"dissolved_root_principal", record.dissolved_root_principal},
        {"dissolution_reason", record.dissolution_reason},
        {"at_ms", unsigned_value(record.at_ms)},
    };
    set_if_present(object, "successor_in_interest", record.successor_in_interest);
    return object;
}

// The list writer must see every record writer; a node's writer itself uses it.
JsonValue record_value(const DelegationNode& record);

template <class Record>
JsonValue list_value(const std::vector<Record>& list) {
    JsonArray array;
    array.reserve(list.size());
    for (const Record& record : list) {
        array.push_back(record_value(record));
    }
    return array;
}

JsonValue record_value(const DelegationNode& record) {
    return JsonObject{
        {"agent_id", record.agent_id},
        {"chain", list_value(record.chain)},
    };
}

JsonValue record_value(const SignatureEnvelope& envelope) {
    return JsonObject{
        {"signing_message_algorithm", envelope.signing_message_algorithm},
        {"signing_message", envelope.signing_message},
        {"pq_signatures",
         JsonObject{
             {"ml_dsa_65", envelope.pq_signatures.ml_dsa_65},
             {"falcon_512", envelope.pq_signatures.falcon_512},
             {"slh_dsa_128f", envelope.pq_signatures.slh_dsa_128f},
         }},
        {"signing_engine_id", envelope.signing_engine_id},
        {"signing_engine_version", envelope.signing_engine_version},
        {"signing_engine_public_key_fingerprint", envelope.signing_engine_public_key_fingerprint},
    };
}

// Hands `member` each top-level member that the snapshot writes, with its key
// and either its value or, for a list of records, the list itself, so that a
// caller may write the list's elements one at a time.
template <class Member>
void visit_members(const AuthorityStateSnapshot& snapshot, Member&& member) {
    member("format", JsonValue(snapshot.format));
    member(kStateIdKey, JsonValue(snapshot.state_id));
    member("timestamp_t_ms", unsigned_value(snapshot.timestamp_t_ms));
    member("computed_at_ms", unsigned_value(snapshot.computed_at_ms));
    member("tenant_id", JsonValue(snapshot.tenant_id));
    member("principals_with_authority", snapshot.principals_with_authority);
    member("active_grants", snapshot.active_grants);
    member("active_revocations", snapshot.active_revocations);
    member("active_policies", text_array(snapshot.active_policies));
    member("delegation_graph_snapshot", snapshot.delegation_graph_snapshot);
    member(kSignatureEnvelopeKey, record_value(snapshot.signature_envelope));
    const auto unless_empty = [&member](std::string_view key, const auto& list) {
        if (!list.empty()) member(key, list);
    };
    unless_empty("active_policy_versions", snapshot.active_policy_versions);
    unless_empty("active_model_versions", snapshot.active_model_versions);
    unless_empty("decisions_up_to", snapshot.decisions_up_to);
    unless_empty("active_suspensions", snapshot.active_suspensions);
    unless_empty("expired_authorities", snapshot.expired_authorities);
    unless_empty("responsibility_index", snapshot.responsibility_index);
    unless_empty("loss_events", snapshot.loss_events);
    unless_empty("claim_events", snapshot.claim_events);
    unless_empty("loss_lineage_index", snapshot.loss_lineage_index);
    unless_empty("consequences", snapshot.consequences);
    unless_empty("acquisitions", snapshot.acquisitions);
    unless_empty("model_influences", snapshot.model_influences);
    if (snapshot.dissolution) member("dissolution", record_value(*snapshot.dissolution));
}

JsonValue member_value(JsonValue value) { return value; }

template <class Record>
JsonValue member_value(const std::vector<Record>& list) {
    return list_value(list);
}

// Writes a member's canonical text; a list of records one element at a time.
void write_member_text(const JsonValue& value, const ByteSink& sink) { sink(canonical_json(value)); }

// How much text a list gathers before handing it on.
constexpr std::size_t kListTextChunk = 1 << 16;

template <class Record>
void write_member_text(const std::vector<Record>& list, const ByteSink& sink) {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0) text.push_back(',');
        append_canonical_json(text, record_value(list[i]));
        if (text.size() >= kListTextChunk) {
            sink(text);
            text.clear();
        }
    }
    text.push_back(']');
    sink(text);
}

}  // namespace

JsonObject write_snapshot(const AuthorityStateSnapshot& snapshot) {
    JsonObject object;
    visit_members(snapshot, [&object](std::string_view key, auto&& value) {
        object.insert_or_assign(std::string(key), member_value(std::forward<decltype(value)>(value)));
    });
    return object;
}

std::vector<SnapshotMemberText> snapshot_member_texts(const AuthorityStateSnapshot& snapshot,
                                                      const SnapshotTextEdits& edits) {
    // Keyed as the JSON object value is, with the edits applied as they would be to it.
    std::map<std::string, std::function<void(const ByteSink&)>> members;
    visit_members(snapshot, [&members](std::string_view key, auto&& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, JsonValue>) {
            members.insert_or_assign(std::string(key), [value = std::move(value)](const ByteSink& sink) {
                write_member_text(value, sink);
            });
        } else {
            members.insert_or_assign(std::string(key),
                                     [&value](const ByteSink& sink) { write_member_text(value, sink); });
        }
    });
    for (const std::string_view key : edits.removed) members.erase(std::string(key));
    for (const auto& member : edits.set) {
        const JsonValue& value = member.second;
        members.insert_or_assign(member.first, [&value](const ByteSink& sink) { write_member_text(value, sink); });
    }

    std::vector<SnapshotMemberText> texts;
    texts.reserve(members.size());
    for (auto& [key, write_value] : members) {
        texts.push_back(SnapshotMemberText{.key = key, .write_value = std::move(write_value)});
    }
    return texts;
}

}  // namespace vyr

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "auth_events/decision_records_writer.hpp"
#include "auth_events/json_writing.hpp"
#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/snapshot_keys.hpp"

namespace vyr {

namespace {

// Each record writer hands `out` the record's members: an ObjectBuilder for
// the record's JSON value, a CanonicalObjectText for its canonical text.

template <class Out>
void write_record(Out& out, const PrincipalAuthority& record) {
    out.text("principal_id", record.principal_id);
    out.text("authority_id", record.authority_id);
    out.texts("effective_scope", record.effective_scope);
}

template <class Out>
void write_record(Out& out, const ActiveGrant& record) {
    out.text("authority_id", record.authority_id);
    out.text("granted_by", record.granted_by);
    out.text("granted_to", record.granted_to);
    out.value("effective_expiry_at_ms", unsigned_value(record.effective_expiry_at_ms));
}

template <class Out>
void write_record(Out& out, const ActiveRevocation& record) {
    out.text("authority_id", record.authority_id);
    out.value("revoked_at_ms", unsigned_value(record.revoked_at_ms));
}

template <class Out>
void write_record(Out& out, const DelegationLink& record) {
    out.value("depth", unsigned_value(record.depth));
    out.text("agent_id", record.agent_id);
    out.text("supervision_mode", record.supervision_mode);
    out.texts("effective_scope", record.effective_scope);
    out.value("max_delegation_depth", unsigned_value(record.max_delegation_depth));
    out.value("delegated_at_ms", unsigned_value(record.delegated_at_ms));
    text_if_present(out, "parent_agent_id", record.parent_agent_id);
}

template <class Out>
void write_record(Out& out, const PolicyVersion& record) {
    out.text("policy_id", record.policy_id);
    out.value("version", unsigned_value(record.version));
    out.text("content_hash", record.content_hash);
    out.value("amended_at_ms", unsigned_value(record.amended_at_ms));
    out.text("amended_by", record.amended_by);
}

template <class Out>
void write_record(Out& out, const ModelVersion& record) {
    out.text("model_id", record.model_id);
    out.value("version", unsigned_value(record.version));
    out.text("weight_hash", record.weight_hash);
    out.text("training_fingerprint", record.training_fingerprint);
    out.value("registered_at_ms", unsigned_value(record.registered_at_ms));
    out.text("registered_by", record.registered_by);
}

template <class Out>
void write_record(Out& out, const DecisionRecord& record) {
    out.text("decision_id", record.decision_id);
    out.text("actor_principal", record.actor_principal);
    out.text("capability", record.capability);
    out.text("subject", record.subject);
    out.value("model_version_ref", version_ref_value(record.model_version_ref));
    out.value("policy_version_ref", version_ref_value(record.policy_version_ref));
    out.text("outcome", record.outcome);
    out.value("at_ms", unsigned_value(record.at_ms));
    if (!record.parent_decision_ids.empty()) out.texts("parent_decision_ids", record.parent_decision_ids);
    if (record.responsibility_chain) {
        out.nested("responsibility_chain", [&record](auto& chain) {
            write_responsibility_chain_members(chain, *record.responsibility_chain);
        });
    }
    text_if_present(out, "inputs_hash", record.inputs_hash);
}

template <class Out>
void write_record(Out& out, const ActiveSuspension& record) {
    out.text("authority_id", record.authority_id);
    out.value("suspended_at_ms", unsigned_value(record.suspended_at_ms));
    out.text("suspended_by", record.suspended_by);
    out.value("reason", text_or_null(record.reason));
    out.value("reason_category", text_or_null(record.reason_category));
}

template <class Out>
void write_record(Out& out, const ExpiredAuthority& record) {
    out.text("authority_id", record.authority_id);
    out.value("expired_at_ms", unsigned_value(record.expired_at_ms));
    out.text("expired_by", record.expired_by);
    out.value("expiry_type", text_or_null(record.expiry_type));
}

template <class Out>
void write_record(Out& out, const ResponsibilityEntry& record) {
    out.text("decision_id", record.decision_id);
    out.text("principal", record.principal);
    out.text("responsibility_type", record.responsibility_type);
    out.value("at_ms", unsigned_value(record.at_ms));
    text_if_present(out, "delegated_from", record.delegated_from);
}

template <class Out>
void write_record(Out& out, const LossEventRecord& record) {
    out.text("loss_id", record.loss_id);
    out.text("affected_asset", record.affected_asset);
    out.text("loss_category", record.loss_category);
    out.texts("triggering_decision_ids", record.triggering_decision_ids);
    out.value("at_ms", unsigned_value(record.at_ms));
    out.text("recognized_by", record.recognized_by);
    text_if_present(out, "loss_amount", record.loss_amount);
}

template <class Out>
void write_record(Out& out, const ClaimEventRecord& record) {
    out.text("claim_id", record.claim_id);
    out.text("loss_event_id", record.loss_event_id);
    out.text("claim_status", record.claim_status);
    out.text("insured", record.insured);
    out.value("at_ms", unsigned_value(record.at_ms));
    out.text("filed_by", record.filed_by);
    text_if_present(out, "claim_amount", record.claim_amount);
    text_if_present(out, "insurer", record.insurer);
}

template <class Out>
void write_record(Out& out, const LossLineageEntry& record) {
    out.text("loss_event_id", record.loss_event_id);
    out.text("layer", record.layer);
    out.text("reference", record.reference);
    text_if_present(out, "principal", record.principal);
}

template <class Out>
void write_record(Out& out, const ConsequenceRecord& record) {
    out.text("consequence_id", record.consequence_id);
    out.text("consequence_type", record.consequence_type);
    out.text("consequence_severity", record.consequence_severity);
    out.texts("triggering_decision_ids", record.triggering_decision_ids);
    out.value("at_ms", unsigned_value(record.at_ms));
    out.text("recognized_by", record.recognized_by);
    text_if_present(out, "affected_asset", record.affected_asset);
    text_if_present(out, "amount", record.amount);
    text_if_present(out, "description", record.description);
    text_if_present(out, "origin_enterprise_id", record.origin_enterprise_id);
}

template <class Out>
void write_record(Out& out, const AcquisitionRecord& record) {
    out.text("acquisition_id", record.acquisition_id);
    out.text("acquirer_tenant_id", record.acquirer_tenant_id);
    out.text("acquired_tenant_id", record.acquired_tenant_id);
    out.text("acquirer_root_principal", record.acquirer_root_principal);
    out.text("acquired_root_principal", record.acquired_root_principal);
    out.text("inheritance_policy", record.inheritance_policy);
    out.value("at_ms", unsigned_value(record.at_ms));
    out.text("recognized_by", record.recognized_by);
}

template <class Out>
void write_record(Out& out, const ModelInfluence& record) {
    out.text("influence_id", record.influence_id);
    out.text("decision_id", record.decision_id);
    out.text("model_id", record.model_id);
    out.value("model_version", unsigned_value(record.model_version));
    out.text("attribution_frame", record.attribution_frame);
    out.value("prediction_score", float_value(record.prediction_score));
    out.value("decision_threshold", float_value(record.decision_threshold));
    out.value("at_ms", unsigned_value(record.at_ms));
    out.text("recognized_by", record.recognized_by);
    // The nested lists' writers set keys of a JSON object; their members are handed on.
    JsonObject lists;
    write_feature_attribution(lists, record.feature_attribution);
    if (!record.counterfactual_probes.empty()) {
        write_counterfactual_probes(lists, record.counterfactual_probes);
    }
    for (auto& [key, value] : lists) out.value(key, std::move(value));
}

template <class Out>
void write_record(Out& out, const DissolutionRecord& record) {
    out.text("dissolution_id", record.dissolution_id);
    out.text("dissolved_tenant_id", record.dissolved_tenant_id);
    out.text("dissolved_root_principal", record.dissolved_root_principal);
    out.text("dissolution_reason", record.dissolution_reason);
    out.value("at_ms", unsigned_value(record.at_ms));
    text_if_present(out, "successor_in_interest", record.successor_in_interest);
}

template <class Out>
void write_record(Out& out, const SignatureEnvelope& envelope) {
    out.text("signing_message_algorithm", envelope.signing_message_algorithm);
    out.text("signing_message", envelope.signing_message);
    out.nested("pq_signatures", [&envelope](auto& signatures) {
        signatures.text("ml_dsa_65", envelope.pq_signatures.ml_dsa_65);
        signatures.text("falcon_512", envelope.pq_signatures.falcon_512);
        signatures.text("slh_dsa_128f", envelope.pq_signatures.slh_dsa_128f);
    });
    out.text("signing_engine_id", envelope.signing_engine_id);
    out.text("signing_engine_version", envelope.signing_engine_version);
    out.text("signing_engine_public_key_fingerprint", envelope.signing_engine_public_key_fingerprint);
}

// A node's writer uses the list writer, which must see every record writer.
template <class Out>
void write_record(Out& out, const DelegationNode& record);

template <class Record>
JsonValue record_value(const Record& record) {
    ObjectBuilder builder;
    write_record(builder, record);
    return std::move(builder.built);
}

template <class Record>
JsonValue list_value(const std::vector<Record>& list) {
    JsonArray array;
    array.reserve(list.size());
    for (const Record& record : list) {
        array.push_back(record_value(record));
    }
    return array;
}

template <class Out>
void write_record(Out& out, const DelegationNode& record) {
    out.text("agent_id", record.agent_id);
    out.value("chain", list_value(record.chain));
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
    CanonicalObjectText record_text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0) text.push_back(',');
        write_record(record_text, list[i]);
        record_text.finish(text);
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

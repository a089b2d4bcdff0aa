/*
 * Turns a snapshot held as records into the kind of JSON object that compute_signing_message and
 * compute_state_id take. Single records and lists pass through the shared write_record templates,
 * and write_snapshot puts the results under their keys. Its keys and presence rules must match
 * those in snapshot_text.cpp, which writes the same content as text.
 */
#include <string>
#include <utility>
#include <vector>

#include "auth_events/json_writing.hpp"
#include "brevane/astate.hpp"
#include "brevane/record_writers.hpp"
#include "brevane/snapshot_keys.hpp"
#include "brevane/snapshot_records.hpp"

namespace vyr {
namespace {

template <class Record>
JsonValue record_value(const Record& record) {
    RecordValue value;
    write_record(value, record);
    // Moved explicitly, because returning a member of a local object would otherwise copy it.
    return std::move(value.built);
}

template <class Record>
JsonValue list_value(const std::vector<Record>& list) {
    JsonArray array;
    array.reserve(list.size());
    // Keeps the order of the records; an empty list gives an empty array.
    for (const Record& record : list) array.push_back(record_value(record));
    return array;
}

}  // namespace

// The members in the declared order, each by its presence mark.
JsonObject write_snapshot(const AuthorityStateSnapshot& snapshot) {
    JsonObject object;
    const auto member = [&object](std::string_view key, JsonValue value) {
        object.insert_or_assign(std::string(key), std::move(value));
    };
    // For members that disappear when empty. Lists passed to `member` directly stay in the object
    // as empty arrays.
    const auto unless_empty = [&member](std::string_view key, const auto& list) {
        if (!list.empty()) member(key, list_value(list));
    };
    member("format", snapshot.format);
    member(kStateIdKey, snapshot.state_id);
    member("timestamp_t_ms", unsigned_value(snapshot.timestamp_t_ms));
    member("computed_at_ms", unsigned_value(snapshot.computed_at_ms));
    member("tenant_id", snapshot.tenant_id);
    member("principals_with_authority", list_value(snapshot.principals_with_authority));
    member("active_grants", list_value(snapshot.active_grants));
    member("active_revocations", list_value(snapshot.active_revocations));
    member("active_policies", text_array(snapshot.active_policies));
    member("delegation_graph_snapshot", list_value(snapshot.delegation_graph_snapshot));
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
    // The envelope and the state id are written as they stand; the digest functions erase or
    // replace them in their own copy of the object.
    member(kSignatureEnvelopeKey, record_value(snapshot.signature_envelope));
    return object;
}

}  // namespace vyr

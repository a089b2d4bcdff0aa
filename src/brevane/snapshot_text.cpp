/*
 * Writes the canonical JSON text of a replay snapshot, split at the point where the two digests
 * part. A caller writes the head and then one of the two tails, each of which completes the
 * object. Members supplies the opening brace, the commas and the keys, and the record bodies come
 * from the templates in snapshot_records.hpp. Nothing here flushes the output, so the caller must
 * do so before it copies or finishes a hash fed by it.
 */
#include "brevane/snapshot_text.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "brevane/canonical_json.hpp"
#include "brevane/record_writers.hpp"
#include "brevane/snapshot_keys.hpp"
#include "brevane/snapshot_records.hpp"

namespace vyr {
namespace {

// The top-level object's members, written one after another into `out`:
// the first one opens the object. The tails go on from the head.
class Members {
public:
    // `opened` is false for the head and true for a tail, whose first key needs a comma because
    // the head has already written members. The output is held by reference and must outlive this
    // object.
    Members(TextChunks& out, bool opened) : out(out), opened_(opened) {}

    // Writes the member's key; its value follows.
    void begin(std::string_view key) {
        // Starting unopened, "active_grants" gives `{"active_grants":`, and "active_policies"
        // after it gives `,"active_policies":`. Keys are not escaped, so they must contain no
        // quote, backslash or control character.
        TextBuffer& text = out.text();
        text.append(opened_ ? ",\"" : "{\"");
        opened_ = true;
        text.append(key);
        text.append("\":");
    }

    TextChunks& out;

private:
    bool opened_;
};

// An array of records, each written by `write(record_text, item)`.
template <class Items, class Write>
void write_array(TextChunks& out, const Items& items, Write write) {
    // Commas go before all items but the first: two items give `[a,b]`, and an empty list gives
    // `[]`.
    out.text().push_back('[');
    bool first = true;
    for (const auto& item : items) {
        if (!first) out.text().push_back(',');
        first = false;
        append_record_text(out.text(), [&](RecordText& record) { write(record, item); });
    }
    out.text().push_back(']');
}

void write_texts(TextChunks& out, const std::vector<std::string_view>& texts) {
    out.text().push_back('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) out.text().push_back(',');
        // Unlike the keys, these texts come from the data and go through the string literal
        // writer.
        append_string_literal(out.text(), texts[i]);
    }
    out.text().push_back(']');
}

template <class Event>
void write_events(Members& members, std::string_view key, const std::vector<const Event*>& events) {
    members.begin(key);
    // The pointers are dereferenced without a test, so the lists must not hold null.
    write_array(members.out, events, [](RecordText& record, const Event* event) { write_record(record, *event); });
}

// Omitted when empty.
template <class Event>
void events_unless_empty(Members& members, std::string_view key, const std::vector<const Event*>& events) {
    if (!events.empty()) write_events(members, key, events);
}

void write_responsibility_index(Members& members, const ResponsibilityIndex& index) {
    members.begin("responsibility_index");
    TextChunks& out = members.out;
    out.text().push_back('[');
    bool first = true;
    // The index hands out its entries through a callback, so write_array has no container to walk
    // and the comma flag is kept here.
    visit_responsibility_index(index, [&](const ResponsibilityEntryView& entry) {
        if (!first) out.text().push_back(',');
        first = false;
        append_record_text(out.text(), [&entry](RecordText& record) {
            write_responsibility_entry(record, entry.decision_id, entry.principal, entry.responsibility_type,
                                       entry.at_ms, entry.delegated_from);
        });
    });
    out.text().push_back(']');
}

void write_loss_lineage(Members& members, const LossLineage& lineage) {
    members.begin("loss_lineage_index");
    TextChunks& out = members.out;
    out.text().push_back('[');
    bool first = true;
    // Each entry after a comma, so that its copies can be appended as they are.
    TextBuffer piece;
    visit_loss_lineage(lineage, [&](const LossLineageEntryView& entry, std::uint64_t times) {
        // One buffer is reused for all entries; clearing it keeps the previous entry out of this
        // one.
        piece.clear();
        piece.push_back(',');
        append_record_text(piece, [&entry](RecordText& record) {
            write_loss_lineage_entry(record, entry.loss_event_id, entry.layer, entry.reference, entry.principal);
        });
        // With entry x three times and then y twice, the first x goes out without its comma and
        // `,x` is repeated twice, then `,y` twice, which gives `[x,x,x,y,y]`.
        if (first) {
            out.text().append(piece.view().substr(1));
            first = false;
            // The copy just written is taken off the count. The count is unsigned, so the first
            // entry must come with at least 1.
            --times;
        }
        out.repeat(piece.view(), times);
    });
    out.text().push_back(']');
}

void write_text_member(Members& members, std::string_view key, std::string_view value) {
    members.begin(key);
    append_string_literal(members.out.text(), value);
}

void write_number_member(Members& members, std::string_view key, std::uint64_t value) {
    members.begin(key);
    append_unsigned(members.out.text(), value);
}

// The members after "state_id", and the closing brace.
void write_last_members(const ReplaySnapshot& snapshot, Members& members) {
    // Both tails end this way, as "tenant_id" and "timestamp_t_ms" sort after the members in which
    // they differ.
    write_text_member(members, "tenant_id", snapshot.tenant_id);
    write_number_member(members, "timestamp_t_ms", snapshot.timestamp_t_ms);
    members.out.text().push_back('}');
}

}  // namespace

// The members in ascending key order, each by its presence mark.
void write_snapshot_head(const ReplaySnapshot& snapshot, TextChunks& out) {
    // Lists that go straight to begin appear even when empty, while the others vanish. The members
    // and their presence must agree with write_snapshot, or the digests of the two forms differ.
    Members members(out, false);
    events_unless_empty(members, "acquisitions", snapshot.acquisitions);
    members.begin("active_grants");
    write_array(out, snapshot.active_grants, [](RecordText& record, const Grant* grant) {
        write_active_grant(record, grant->authority_id, grant->effective_expiry_at_ms, grant->granted_by,
                           grant->granted_to);
    });
    events_unless_empty(members, "active_model_versions", snapshot.active_model_versions);
    members.begin("active_policies");
    write_texts(out, snapshot.active_policies);
    events_unless_empty(members, "active_policy_versions", snapshot.active_policy_versions);
    members.begin("active_revocations");
    write_array(out, snapshot.active_revocations, [](RecordText& record, const Revocation& revocation) {
        write_active_revocation(record, revocation.authority_id, revocation.revoked_at_ms);
    });
    events_unless_empty(members, "active_suspensions", snapshot.active_suspensions);
    events_unless_empty(members, "claim_events", snapshot.claim_events);
    write_number_member(members, "computed_at_ms", snapshot.computed_at_ms);
    events_unless_empty(members, "consequences", snapshot.consequences);
    events_unless_empty(members, "decisions_up_to", snapshot.decisions_up_to);
    // The replay never fills the delegation graph.
    members.begin("delegation_graph_snapshot");
    out.text().append("[]");
    // A null pointer means that there is no dissolution, and the member is left out.
    if (snapshot.dissolution != nullptr) {
        members.begin("dissolution");
        append_record_text(out.text(),
                           [&snapshot](RecordText& record) { write_record(record, *snapshot.dissolution); });
    }
    events_unless_empty(members, "expired_authorities", snapshot.expired_authorities);
    write_text_member(members, "format", kSnapshotFormat);
    events_unless_empty(members, "loss_events", snapshot.loss_events);
    // Every loss gives at least its ASSET entry.
    if (!snapshot.loss_lineage_index.groups.empty()) write_loss_lineage(members, snapshot.loss_lineage_index);
    events_unless_empty(members, "model_influences", snapshot.model_influences);
    members.begin("principals_with_authority");
    // Grants are the source here as well as for "active_grants", but here the grantee is the
    // principal and the scope is written instead of the expiry.
    write_array(out, snapshot.principals_with_authority, [](RecordText& record, const Grant* grant) {
        write_principal_authority(record, grant->granted_to, grant->authority_id, grant->scope);
    });
    // Only decisions that give entries are held.
    if (!snapshot.responsibility_index.chained.empty()) {
        write_responsibility_index(members, snapshot.responsibility_index);
    }
}

// Neither the envelope nor the state id.
void write_signing_tail(const ReplaySnapshot& snapshot, TextChunks& out) {
    Members members(out, true);
    write_last_members(snapshot, members);
}

// The state id written as the empty text.
void write_state_id_tail(const ReplaySnapshot& snapshot, TextChunks& out) {
    Members members(out, true);
    // "signature_envelope" sorts before "state_id", and both sort before "tenant_id", so they fit
    // between the head and the last members.
    members.begin(kSignatureEnvelopeKey);
    append_record_text(out.text(),
                       [&snapshot](RecordText& record) { write_record(record, snapshot.signature_envelope); });
    // Must match the text that compute_state_id assigns to this member, or the two routes would
    // give different ids.
    write_text_member(members, kStateIdKey, "");
    write_last_members(snapshot, members);
}

}  // namespace vyr

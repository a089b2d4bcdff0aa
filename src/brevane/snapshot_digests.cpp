#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/hex.hpp"
#include "brevane/sha3.hpp"
#include "brevane/snapshot_keys.hpp"

namespace vyr {

namespace {

// What each digest changes at the top level before hashing.
SnapshotTextEdits signing_message_edits() { return {.removed = {kSignatureEnvelopeKey, kStateIdKey}}; }
SnapshotTextEdits state_id_edits() { return {.set = {{std::string(kStateIdKey), JsonValue(std::string())}}}; }

std::string digest_text(JsonObject object, const SnapshotTextEdits& edits) {
    for (const std::string_view key : edits.removed) object.erase(std::string(key));
    for (const auto& [key, value] : edits.set) object.insert_or_assign(key, value);
    return hex_lower(sha3_256(canonical_json(object)));
}

// Whether `key` sorts before every key that the edits name.
bool before_edited_keys(std::string_view key, const SnapshotTextEdits& edits) {
    return std::all_of(edits.removed.begin(), edits.removed.end(),
                       [key](std::string_view removed) { return key < removed; }) &&
           std::all_of(edits.set.begin(), edits.set.end(),
                       [key](const auto& member) { return key < std::string_view(member.first); });
}

// Absorbs members [from, to) of an object's members, each after a comma unless
// it is the object's first.
void absorb_members(Sha3Stream& stream, const std::vector<SnapshotMemberText>& members, std::size_t from,
                    std::size_t to) {
    const ByteSink sink = [&stream](std::string_view bytes) { stream.absorb(bytes); };
    for (std::size_t i = from; i < to; ++i) {
        if (i != 0) stream.absorb(",");
        stream.absorb(canonical_string_literal(members[i].key));
        stream.absorb(":");
        members[i].write_value(sink);
    }
}

}  // namespace

std::string compute_signing_message(JsonObject snapshot) {
    return digest_text(std::move(snapshot), signing_message_edits());
}

std::string compute_state_id(JsonObject snapshot) {
    return digest_text(std::move(snapshot), state_id_edits());
}

void fill_snapshot_digests(AuthorityStateSnapshot& snapshot) {
    const SnapshotTextEdits signing_edits = signing_message_edits();
    const SnapshotTextEdits state_edits = state_id_edits();
    const std::vector<SnapshotMemberText> signing_members = snapshot_member_texts(snapshot, signing_edits);

    // Both texts hold the same members, with the same values, before the first
    // key that either digest edits; that includes the envelope, the only member
    // that the signing message changes.
    std::size_t shared = 0;
    while (shared < signing_members.size() &&
           before_edited_keys(signing_members[shared].key, signing_edits) &&
           before_edited_keys(signing_members[shared].key, state_edits)) {
        ++shared;
    }

    Sha3Stream signing_hash;
    signing_hash.absorb("{");
    absorb_members(signing_hash, signing_members, 0, shared);
    Sha3Stream state_hash(signing_hash);

    absorb_members(signing_hash, signing_members, shared, signing_members.size());
    signing_hash.absorb("}");
    snapshot.signature_envelope.signing_message = hex_lower(signing_hash.finish());

    const std::vector<SnapshotMemberText> state_members = snapshot_member_texts(snapshot, state_edits);
    absorb_members(state_hash, state_members, shared, state_members.size());
    state_hash.absorb("}");
    snapshot.state_id = hex_lower(state_hash.finish());
}

}  // namespace vyr

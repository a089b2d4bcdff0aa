/*
 * Derives a snapshot's signing message and state id as lowercase hex SHA3-256 digests. They come
 * either from a JSON object or straight from the replay's snapshot, where both hashes branch from
 * one absorbed head. The two routes must hash identical bytes.
 */
#include <string>
#include <string_view>
#include <utility>

#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/hex.hpp"
#include "brevane/sha3.hpp"
#include "brevane/snapshot_keys.hpp"
#include "brevane/snapshot_text.hpp"

namespace vyr {
std::string compute_signing_message(JsonObject snapshot) {
    snapshot.erase(std::string(kSignatureEnvelopeKey));
    snapshot.erase(std::string(kStateIdKey));
    return hex_lower(sha3_256(canonical_json(snapshot)));
}

std::string compute_state_id(JsonObject snapshot) {
    // Overwrites an id that is already filled in, so the result is the same before and after the
    // snapshot gets its id.
    snapshot.insert_or_assign(std::string(kStateIdKey), JsonValue(std::string()));
    return hex_lower(sha3_256(canonical_json(snapshot)));
}

void fill_snapshot_digests(ReplaySnapshot& snapshot) {
    Sha3Stream signing_hash;
    const ByteSink signing_sink = [&signing_hash](std::string_view bytes) { signing_hash.absorb(bytes); };
    {
        TextChunks head(signing_sink);
        write_snapshot_head(snapshot, head);
        head.flush();
    }
    // Both texts go on from the same head.
    Sha3Stream state_hash(signing_hash);
    {
        TextChunks tail(signing_sink);
        write_signing_tail(snapshot, tail);
        tail.flush();
    }
    // Stored before the state tail is written, because that tail contains the envelope and with it
    // this message.
    snapshot.signature_envelope.signing_message = hex_lower(signing_hash.finish());

    const ByteSink state_sink = [&state_hash](std::string_view bytes) { state_hash.absorb(bytes); };
    TextChunks tail(state_sink);
    write_state_id_tail(snapshot, tail);
    tail.flush();
    snapshot.state_id = hex_lower(state_hash.finish());
}

}  // namespace vyr

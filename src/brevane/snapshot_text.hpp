#pragma once
// The canonical texts behind the snapshot's two digests, written in pieces
// straight from the replay's snapshot.

#include "brevane/replay_snapshot.hpp"
#include "brevane/text_chunks.hpp"

namespace vyr {

// The beginning that the two texts share: the canonical text of the
// snapshot's JSON object value (write_snapshot of the same snapshot held as
// records), from the opening brace up to the members that the digests treat
// differently ("signature_envelope" and after).
void write_snapshot_head(const ReplaySnapshot& snapshot, TextChunks& out);
// The rest of the text that compute_signing_message hashes.
void write_signing_tail(const ReplaySnapshot& snapshot, TextChunks& out);
// The rest of the text that compute_state_id hashes.
void write_state_id_tail(const ReplaySnapshot& snapshot, TextChunks& out);

// Sets `signature_envelope.signing_message`, then `state_id`, to the digests
// of those texts, which compute_signing_message and compute_state_id give for
// the snapshot held as records. The head is written and hashed once.
void fill_snapshot_digests(ReplaySnapshot& snapshot);

}  // namespace vyr

/*
 * Checks the two digests of an authority state snapshot against SHA3-256 over canonical text. The
 * signing message covers the snapshot without its state_id and signature envelope; the state id
 * covers the envelope as well, with state_id taken as empty. A snapshot is therefore finished in a
 * fixed order: signing message first, stored in the envelope, then the state id. The tests start
 * from empty_snapshot, change one member and see whether the digest moves.
 */
#include <gtest/gtest.h>

#include <string>

#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/hex.hpp"
#include "brevane/sha3.hpp"
#include "brevane/snapshot_samples.hpp"

namespace vyr {
namespace {

std::string sha3_hex(const std::string& text) { return hex_lower(sha3_256(text)); }

// The canonical text of empty_snapshot with state_id and signature_envelope left out altogether,
// not written as empty or null.
const char kEmptySigningText[] =
    R"({"active_grants":[],"active_policies":[],"active_revocations":[],"computed_at_ms":1000,)"
    R"("delegation_graph_snapshot":[],"format":"vyr-authority-state-snapshot-v1",)"
    R"("principals_with_authority":[],"tenant_id":"t1","timestamp_t_ms":1000})";

// The first check ties the message to the text above; the literal digest also catches a change
// that would alter both sides of that check, such as one in the hash or the hex form.
TEST(ComputeSigningMessage, IsTheDigestOfTheTextWithoutEnvelopeAndStateId) {
    const std::string message = compute_signing_message(write_snapshot(empty_snapshot()));
    EXPECT_EQ(message, sha3_hex(kEmptySigningText));
    EXPECT_EQ(message, "f822faa62c1c38fa5d4b921ec490cf4dea4353fe7e7a03ef6662a2dbf8d6b6ea");
}

TEST(ComputeSigningMessage, IgnoresWhateverEnvelopeAndStateIdHold) {
    const std::string expected = sha3_hex(kEmptySigningText);

    AuthorityStateSnapshot changed = empty_snapshot();
    changed.state_id = "anything";
    changed.signature_envelope.signing_message = "abc";
    changed.signature_envelope.signing_engine_version = "2.0.0";
    changed.signature_envelope.pq_signatures.falcon_512 = "signed";
    EXPECT_EQ(compute_signing_message(write_snapshot(changed)), expected);

    // Removing the two members must give the same digest as filling them, so the function may not
    // depend on finding them.
    JsonObject without = write_snapshot(empty_snapshot());
    without.erase("state_id");
    without.erase("signature_envelope");
    EXPECT_EQ(compute_signing_message(without), expected);

    // Here the members have the wrong JSON types, an array and a null, which must not matter
    // because their values are not read into the digest.
    JsonObject odd = write_snapshot(empty_snapshot());
    odd.insert_or_assign("state_id", JsonArray{});
    odd.insert_or_assign("signature_envelope", nullptr);
    EXPECT_EQ(compute_signing_message(odd), expected);
}

// One list and one fixed member stand for the rest: a changed policy list or tenant must give
// another signing message.
TEST(ComputeSigningMessage, CoversTheListsAndTheFixedMembers) {
    const std::string base = compute_signing_message(write_snapshot(empty_snapshot()));
    AuthorityStateSnapshot with_policy = empty_snapshot();
    with_policy.active_policies = {"pol"};
    EXPECT_NE(compute_signing_message(write_snapshot(with_policy)), base);
    AuthorityStateSnapshot other_tenant = empty_snapshot();
    other_tenant.tenant_id = "t2";
    EXPECT_NE(compute_signing_message(write_snapshot(other_tenant)), base);
}

// The signing message is set to "m" so that the expected text shows the envelope inside the hashed
// text, while state_id appears as an empty string.
TEST(ComputeStateId, IsTheDigestOfTheWholeTextWithAnEmptyStateId) {
    AuthorityStateSnapshot snapshot = empty_snapshot();
    // Assigning the bare literal here trips a false -Wrestrict in GCC 12.
    snapshot.signature_envelope.signing_message = std::string("m");
    const char text[] =
        R"({"active_grants":[],"active_policies":[],"active_revocations":[],"computed_at_ms":1000,)"
        R"("delegation_graph_snapshot":[],"format":"vyr-authority-state-snapshot-v1","principals_with_authority":[],)"
        R"("signature_envelope":{"pq_signatures":{"falcon_512":"REPLAY_UNSIGNED","ml_dsa_65":"REPLAY_UNSIGNED",)"
        R"("slh_dsa_128f":"REPLAY_UNSIGNED"},"signing_engine_id":"vorlat-vyr-replay",)"
        R"("signing_engine_public_key_fingerprint":")"
        R"(0000000000000000000000000000000000000000000000000000000000000000)"
        R"(","signing_engine_version":"1.0.0","signing_message":"m","signing_message_algorithm":"sha3-256"},)"
        R"("state_id":"","tenant_id":"t1","timestamp_t_ms":1000})";
    EXPECT_EQ(compute_state_id(write_snapshot(snapshot)), sha3_hex(text));
}

TEST(ComputeStateId, IgnoresTheStateIdButCoversTheEnvelope) {
    const std::string base = compute_state_id(write_snapshot(empty_snapshot()));

    AuthorityStateSnapshot filled = empty_snapshot();
    filled.state_id = "0123abcd";
    EXPECT_EQ(compute_state_id(write_snapshot(filled)), base);

    // A missing state_id counts the same as an empty or a filled one.
    JsonObject without = write_snapshot(empty_snapshot());
    without.erase("state_id");
    EXPECT_EQ(compute_state_id(without), base);

    // Three changes at different depths of the envelope, down to a single signature, must each
    // move the state id.
    AuthorityStateSnapshot engine = empty_snapshot();
    engine.signature_envelope.signing_engine_id = "other";
    EXPECT_NE(compute_state_id(write_snapshot(engine)), base);
    AuthorityStateSnapshot message = empty_snapshot();
    message.signature_envelope.signing_message = "m";
    EXPECT_NE(compute_state_id(write_snapshot(message)), base);
    AuthorityStateSnapshot signature = empty_snapshot();
    signature.signature_envelope.pq_signatures.slh_dsa_128f = "x";
    EXPECT_NE(compute_state_id(write_snapshot(signature)), base);
}

TEST(SnapshotDigests, AFinishedSnapshotReproducesItsOwnDigests) {
    AuthorityStateSnapshot snapshot = empty_snapshot();
    snapshot.active_grants = {{"g1", "root", "p1", 99}};
    // This must come before the state id is computed, since the state id covers the envelope that
    // holds the signing message. In the other order the stored state id would no longer match the
    // snapshot.
    snapshot.signature_envelope.signing_message = compute_signing_message(write_snapshot(snapshot));
    snapshot.state_id = compute_state_id(write_snapshot(snapshot));

    // SHA3-256 gives 32 bytes, which are 64 hex digits.
    EXPECT_EQ(snapshot.signature_envelope.signing_message.size(), 64u);
    EXPECT_EQ(snapshot.state_id.size(), 64u);
    // Recomputing from the finished snapshot works because each digest leaves out the member it is
    // stored in.
    EXPECT_EQ(compute_signing_message(write_snapshot(snapshot)), snapshot.signature_envelope.signing_message);
    EXPECT_EQ(compute_state_id(write_snapshot(snapshot)), snapshot.state_id);
}

}  // namespace
}  // namespace vyr

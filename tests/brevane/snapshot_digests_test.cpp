#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/hex.hpp"
#include "brevane/sha3.hpp"
#include "brevane/snapshot_samples.hpp"

namespace vyr {
namespace {

std::string sha3_hex(const std::string& text) { return hex_lower(sha3_256(text)); }

const char kEmptySigningText[] =
    R"({"active_grants":[],"active_policies":[],"active_revocations":[],"computed_at_ms":1000,)"
    R"("delegation_graph_snapshot":[],"format":"vyr-authority-state-snapshot-v1",)"
    R"("principals_with_authority":[],"tenant_id":"t1","timestamp_t_ms":1000})";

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

    JsonObject without = write_snapshot(empty_snapshot());
    without.erase("state_id");
    without.erase("signature_envelope");
    EXPECT_EQ(compute_signing_message(without), expected);

    JsonObject odd = write_snapshot(empty_snapshot());
    odd.insert_or_assign("state_id", JsonArray{});
    odd.insert_or_assign("signature_envelope", nullptr);
    EXPECT_EQ(compute_signing_message(odd), expected);
}

TEST(ComputeSigningMessage, CoversTheListsAndTheFixedMembers) {
    const std::string base = compute_signing_message(write_snapshot(empty_snapshot()));
    AuthorityStateSnapshot with_policy = empty_snapshot();
    with_policy.active_policies = {"pol"};
    EXPECT_NE(compute_signing_message(write_snapshot(with_policy)), base);
    AuthorityStateSnapshot other_tenant = empty_snapshot();
    other_tenant.tenant_id = "t2";
    EXPECT_NE(compute_signing_message(write_snapshot(other_tenant)), base);
}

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

    JsonObject without = write_snapshot(empty_snapshot());
    without.erase("state_id");
    EXPECT_EQ(compute_state_id(without), base);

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
    snapshot.signature_envelope.signing_message = compute_signing_message(write_snapshot(snapshot));
    snapshot.state_id = compute_state_id(write_snapshot(snapshot));

    EXPECT_EQ(snapshot.signature_envelope.signing_message.size(), 64u);
    EXPECT_EQ(snapshot.state_id.size(), 64u);
    EXPECT_EQ(compute_signing_message(write_snapshot(snapshot)), snapshot.signature_envelope.signing_message);
    EXPECT_EQ(compute_state_id(write_snapshot(snapshot)), snapshot.state_id);
}

// A snapshot with every list filled, absent and present optional members, a
// float that is not finite and texts that need escapes.
AuthorityStateSnapshot full_snapshot() {
    AuthorityStateSnapshot s = empty_snapshot();
    s.state_id = "a state id";
    s.signature_envelope.signing_message = "a message";
    s.principals_with_authority = {{"p\"1", "g1", {"read", "\u2192"}}, {"p2", "g2", {}}};
    s.active_grants = {{"g1", "root", "p1", 18446744073709551615ull}, {"g2", "p1", "p2", 0}};
    s.active_revocations = {{"g0", 3}};
    s.active_policies = {"pol\n", "pol-b"};
    s.delegation_graph_snapshot = {{"ag", {{1, "ag", "up", "none", {"x"}, 2, 5}}}};
    s.active_policy_versions = {{"pol", 2, "h", 9, "admin"}};
    s.active_model_versions = {{"m", 4294967295u, "w", "tf", 3, "ops"}};
    ResponsibilityChain chain;
    chain.supervisor = "";
    chain.responsibility_timestamp_ms = 4;
    s.decisions_up_to = {{"d1", "p1", "cap", "sub", {"m", 1}, {"pol", 2}, "allow", 5},
                         {"d2", "p1", "cap", "sub", {"m", 1}, {"pol", 2}, "deny", 6, {"d1"}, chain, "ih"}};
    s.active_suspensions = {{"g3", 8, "sec", std::nullopt, "cat"}};
    s.expired_authorities = {{"g4", 9, "clock", std::nullopt}};
    s.responsibility_index = {{"d2", "", "SUPERVISION", 4, std::nullopt}, {"d2", "x", "OVERSIGHT", 4, "x"}};
    s.loss_events = {{"l1", "asset", "1.5", "fraud", {"d2", "d1"}, 10, "risk"}};
    s.claim_events = {{"c1", "l1", std::nullopt, "open", "ins", "acme", 12, "legal"}};
    s.loss_lineage_index = {{"l1", "ASSET", "asset", std::nullopt}, {"l1", "CLAIM", "c1", "acme"}};
    s.consequences = {{"k1", "fine", "high", {}, "asset", std::nullopt, "d\x01", 14, "reg", std::nullopt}};
    s.acquisitions = {{"a1", "t1", "t2", "r1", "r2", "merge", 16, "board"}};
    s.model_influences = {{"i1", "d1", "m", 3, "shap", {{"age", "42", -0.0}}, 1e16,
                           std::numeric_limits<double>::infinity(), {{"age", "30", 0.1, true}}, 17, "ml"}};
    s.dissolution = DissolutionRecord{"x1", "t1", "r1", "merged", "t9", 18};
    return s;
}

// Lists whose text is far longer than the pieces in which it is written.
AuthorityStateSnapshot long_snapshot() {
    AuthorityStateSnapshot s = full_snapshot();
    for (std::uint64_t k = 0; k < 5000; ++k) {
        const std::string number = std::to_string(k);
        s.active_grants.push_back({number, "root", "p", k});
        s.responsibility_index.push_back({"d", number, "EXECUTION", k, std::nullopt});
    }
    return s;
}

// The text of the object of these members, as a JSON value's canonical text joins them.
std::string object_text(const std::vector<SnapshotMemberText>& members) {
    std::string text = "{";
    for (const SnapshotMemberText& member : members) {
        if (text.size() > 1) text += ",";
        text += canonical_string_literal(member.key) + ":";
        member.write_value([&text](std::string_view piece) { text += piece; });
    }
    return text + "}";
}

TEST(SnapshotMemberTexts, GiveTheCanonicalTextOfTheSnapshotsValue) {
    for (const AuthorityStateSnapshot& snapshot : {empty_snapshot(), full_snapshot(), long_snapshot()}) {
        EXPECT_EQ(object_text(snapshot_member_texts(snapshot, {})), canonical_json(write_snapshot(snapshot)));
    }
    // The edits act as on the JSON value: removing, replacing and inserting members.
    const AuthorityStateSnapshot snapshot = full_snapshot();
    JsonObject edited = write_snapshot(snapshot);
    edited.erase("loss_events");
    edited.erase("format");
    edited.insert_or_assign("state_id", JsonArray{nullptr});
    edited.insert_or_assign("zz", std::uint64_t{1});
    const SnapshotTextEdits edits{.removed = {"loss_events", "format", "absent"},
                                  .set = {{"state_id", JsonArray{nullptr}}, {"zz", std::uint64_t{1}}}};
    EXPECT_EQ(object_text(snapshot_member_texts(snapshot, edits)), canonical_json(edited));
}

TEST(FillSnapshotDigests, GivesTheDigestsOfTheSnapshotsValueInTheirOrder) {
    for (AuthorityStateSnapshot snapshot : {empty_snapshot(), full_snapshot(), long_snapshot()}) {
        AuthorityStateSnapshot expected = snapshot;
        expected.signature_envelope.signing_message = compute_signing_message(write_snapshot(expected));
        expected.state_id = compute_state_id(write_snapshot(expected));
        fill_snapshot_digests(snapshot);
        EXPECT_EQ(snapshot.signature_envelope.signing_message, expected.signature_envelope.signing_message);
        EXPECT_EQ(snapshot.state_id, expected.state_id);
    }
}

}  // namespace
}  // namespace vyr

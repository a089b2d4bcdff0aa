#include "brevane/astate_replay.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "brevane/canonical_json.hpp"
#include "brevane/hex.hpp"
#include "brevane/sha3.hpp"

namespace vyr {
namespace {

std::string digest(const std::string& text) { return hex_lower(sha3_256(text)); }

std::string envelope_text(const std::string& signing_message) {
    return R"({"pq_signatures":{"falcon_512":"REPLAY_UNSIGNED","ml_dsa_65":"REPLAY_UNSIGNED",)"
           R"("slh_dsa_128f":"REPLAY_UNSIGNED"},"signing_engine_id":"vorlat-vyr-replay",)"
           R"("signing_engine_public_key_fingerprint":")" +
           std::string(64, '0') + R"(","signing_engine_version":"1.0.0","signing_message":")" +
           signing_message + R"(","signing_message_algorithm":"sha3-256"})";
}

// The canonical text of a finished snapshot, given its members that sort
// before "signature_envelope" (`head`, from the opening brace) and after
// "state_id" (`tail`, up to the closing brace). The signing message is the
// digest of head and tail alone; the state id covers the envelope with that
// message and an empty state_id.
std::string snapshot_text(const std::string& head, const std::string& tail) {
    const std::string signing_message = digest(head + "," + tail);
    const std::string envelope = R"(,"signature_envelope":)" + envelope_text(signing_message);
    const std::string state_id = digest(head + envelope + R"(,"state_id":"",)" + tail);
    return head + envelope + R"(,"state_id":")" + state_id + "\"," + tail;
}

std::string replayed_text(const ReplayOutcome& outcome) {
    return canonical_json(write_snapshot(outcome.snapshot));
}

std::vector<bool> active_flags(const ReplayOutcome& outcome) {
    std::vector<bool> flags;
    for (const AuthorityStatus& status : outcome.statuses) flags.push_back(status.active);
    return flags;
}

// A grant whose expiry lies after every T used below unless one is given.
Grant grant(std::uint64_t at_ms, const char* id, const char* by, const char* to, TextList scope = {},
            std::uint64_t effective_expiry_at_ms = 50) {
    return Grant{.at_ms = at_ms,
                 .authority_id = id,
                 .granted_by = by,
                 .granted_to = to,
                 .scope = std::move(scope),
                 .effective_expiry_at_ms = effective_expiry_at_ms};
}

TEST(ReplayAuthorityState, NoEventsGiveTheBareSnapshot) {
    const ReplayOutcome outcome =
        replay_authority_state({Grant{.at_ms = 6, .authority_id = "later"}}, 5, "t1", "root");
    const std::string head =
        R"({"active_grants":[],"active_policies":[],"active_revocations":[],"computed_at_ms":5,)"
        R"("delegation_graph_snapshot":[],"format":"vyr-authority-state-snapshot-v1","principals_with_authority":[])";
    const std::string tail = R"("tenant_id":"t1","timestamp_t_ms":5})";
    EXPECT_EQ(replayed_text(outcome), snapshot_text(head, tail));
    // The same digests, taken over the same text by an independent SHA3-256.
    EXPECT_EQ(outcome.snapshot.signature_envelope.signing_message,
              "a175c43d63e4e37c78b16bada6e43d951e412c6ad5455787172e0b56c9245359");
    EXPECT_EQ(outcome.snapshot.state_id, "0bcce10dfa1c42c8c8deb1508e48ba479aa336ab44ed606a3bd81664db2bd1df");
    EXPECT_TRUE(outcome.statuses.empty());
    EXPECT_TRUE(outcome.excluded.empty());
    EXPECT_EQ(outcome.verdict, ReplayVerdict::Valid);
    ASSERT_TRUE(outcome.confidence.has_value());
    EXPECT_EQ(outcome.confidence->score, 76u);
}

TEST(ReplayAuthorityState, ASmallPackageGivesItsExactSnapshot) {
    const std::vector<AuthEvent> events = {
        grant(2, "g2", "alice", "bob", {"read"}, 100),
        Grant{.at_ms = 1,
              .authority_id = "g1",
              .granted_by = "root",
              .granted_to = "alice",
              .scope = {"write", "read"},
              .effective_expiry_at_ms = 100,
              .policy_basis = "p1"},
        PolicyRegister{.at_ms = 1, .policy_id = "p1"},
        PolicyRegister{.at_ms = 1, .policy_id = "p0"},
        PolicyDeprecate{.at_ms = 3, .policy_id = "p0"},
        AuthoritySuspend{.at_ms = 3, .authority_id = "g3", .suspended_by = "admin"},
        Revoke{.at_ms = 4, .authority_id = "gx", .revoked_by = "root"},
        Grant{.at_ms = 11, .authority_id = "g0", .granted_by = "root", .granted_to = "zed"},
    };
    const ReplayOutcome outcome = replay_authority_state(events, 10, "t1", "root");
    const std::string head =
        R"({"active_grants":[)"
        R"({"authority_id":"g1","effective_expiry_at_ms":100,"granted_by":"root","granted_to":"alice"},)"
        R"({"authority_id":"g2","effective_expiry_at_ms":100,"granted_by":"alice","granted_to":"bob"}],)"
        R"("active_policies":["p1"],"active_revocations":[{"authority_id":"gx","revoked_at_ms":4}],)"
        R"("active_suspensions":[{"authority_id":"g3","reason":null,"reason_category":null,)"
        R"("suspended_at_ms":3,"suspended_by":"admin"}],"computed_at_ms":10,"delegation_graph_snapshot":[],)"
        R"("format":"vyr-authority-state-snapshot-v1","principals_with_authority":[)"
        R"({"authority_id":"g1","effective_scope":["write","read"],"principal_id":"alice"},)"
        R"({"authority_id":"g2","effective_scope":["read"],"principal_id":"bob"}])";
    const std::string tail = R"("tenant_id":"t1","timestamp_t_ms":10})";
    EXPECT_EQ(replayed_text(outcome), snapshot_text(head, tail));
    EXPECT_EQ(outcome.statuses, (std::vector<AuthorityStatus>{{"g1", true}, {"g2", true}}));
    EXPECT_TRUE(outcome.excluded.empty());
    // The revocation of an id never granted leaves the replay incomplete.
    EXPECT_EQ(outcome.verdict, ReplayVerdict::Incomplete);
}

TEST(ReplayAuthorityState, EqualTimesKeepFileOrderSoTheFirstGrantStays) {
    const std::vector<AuthEvent> events = {
        grant(3, "g1", "root", "first"),
        grant(3, "g1", "root", "second"),
    };
    const ReplayOutcome outcome = replay_authority_state(events, 10, "t", "root");
    ASSERT_EQ(outcome.snapshot.active_grants.size(), 1u);
    EXPECT_EQ(outcome.snapshot.active_grants[0].granted_to, "first");
    EXPECT_EQ(outcome.verdict, ReplayVerdict::AuthorityConflict);
}

TEST(ReplayAuthorityState, AnAncestorRevokedAfterItsChildBreaksTheChain) {
    struct Case {
        std::uint64_t resolved_at_ms;
        const char* reason;
        ReplayVerdict verdict;
    };
    const Case cases[] = {
        {6, "revoked_chain", ReplayVerdict::RevokedChain},
        {5, "provenance_broken", ReplayVerdict::ProvenanceBroken},
    };
    for (const Case& c : cases) {
        const std::vector<AuthEvent> events = {
            grant(1, "g1", "root", "A"),
            Challenge{.at_ms = 2, .challenge_id = "c1", .authority_id = "g1"},
            grant(5, "g2", "A", "B"),
            ChallengeResolved{.at_ms = c.resolved_at_ms, .challenge_id = "c1", .outcome = "revoked"},
        };
        const ReplayOutcome outcome = replay_authority_state(events, 10, "t", "root");
        EXPECT_EQ(active_flags(outcome), (std::vector<bool>{false, false})) << c.resolved_at_ms;
        EXPECT_EQ(outcome.excluded, (std::vector<ExcludedAuthority>{{"g2", c.reason}})) << c.resolved_at_ms;
        EXPECT_EQ(outcome.verdict, c.verdict) << c.resolved_at_ms;
        EXPECT_EQ(outcome.snapshot.active_revocations,
                  (std::vector<ActiveRevocation>{{"g1", c.resolved_at_ms}}))
            << c.resolved_at_ms;
        ASSERT_TRUE(outcome.confidence.has_value());
        EXPECT_EQ(outcome.confidence->checks[0].note, "1 grant(s) excluded — chain breaks reconstructable.");
    }
}

TEST(ReplayAuthorityState, LifecycleEventsAtOrBeforeTMakeAGrantInactiveWithoutExcludingIt) {
    const std::vector<AuthEvent> events = {
        grant(1, "g-date", "root", "a", {}, 10),
        grant(1, "g-expired", "root", "b"),
        grant(1, "g-reinstated", "root", "c"),
        grant(1, "g-suspended", "root", "d"),
        AuthorityExpire{.at_ms = 10, .authority_id = "g-expired", .expired_by = "root"},
        AuthoritySuspend{.at_ms = 2, .authority_id = "g-reinstated", .suspended_by = "root"},
        AuthorityReinstate{.at_ms = 3, .authority_id = "g-reinstated"},
        AuthoritySuspend{.at_ms = 10, .authority_id = "g-suspended", .suspended_by = "root"},
        AuthorityReinstate{.at_ms = 11, .authority_id = "g-suspended"},
    };
    const ReplayOutcome outcome = replay_authority_state(events, 10, "t", "root");
    EXPECT_EQ(active_flags(outcome), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(outcome.excluded.empty());
    EXPECT_EQ(outcome.verdict, ReplayVerdict::Valid);
    EXPECT_EQ(outcome.snapshot.expired_authorities,
              (std::vector<ExpiredAuthority>{
                  {.authority_id = "g-expired", .expired_at_ms = 10, .expired_by = "root"}}));
    ASSERT_EQ(outcome.snapshot.active_suspensions.size(), 1u);
    EXPECT_EQ(outcome.snapshot.active_suspensions[0].authority_id, "g-suspended");
}

TEST(ReplayAuthorityState, HandsEveryListToTheSnapshotInItsOrder) {
    const ResponsibilityChain chain{.actor = "amy", .supervisor = "sam", .responsibility_timestamp_ms = 7};
    const std::vector<AuthEvent> events = {
        grant(1, "g1", "root", "zed", {"pay"}),
        grant(1, "g2", "root", "amy", {"pay"}),
        PolicyAmend{.at_ms = 2, .policy_id = "p", .new_version = 10},
        PolicyAmend{.at_ms = 3, .policy_id = "p", .new_version = 9},
        Decision{.at_ms = 5, .decision_id = "d2", .actor_principal = "amy", .capability = "pay"},
        Decision{.at_ms = 4,
                 .decision_id = "d1",
                 .actor_principal = "amy",
                 .capability = "pay",
                 .responsibility_chain = chain},
        LossEvent{.at_ms = 6, .loss_id = "l1", .affected_asset = "vault", .triggering_decision_ids = {"d1"}},
    };
    const ReplayOutcome outcome = replay_authority_state(events, 10, "t", "root");
    const AuthorityStateSnapshot& s = outcome.snapshot;
    ASSERT_EQ(s.principals_with_authority.size(), 2u);
    EXPECT_EQ(s.principals_with_authority[0].principal_id, "amy");
    EXPECT_EQ(s.principals_with_authority[1].principal_id, "zed");
    ASSERT_EQ(s.active_policy_versions.size(), 2u);
    EXPECT_EQ(s.active_policy_versions[0].version, 9u);
    ASSERT_EQ(s.decisions_up_to.size(), 2u);
    EXPECT_EQ(s.decisions_up_to[0].decision_id, "d1");
    EXPECT_EQ(s.responsibility_index,
              (std::vector<ResponsibilityEntry>{{"d1", "amy", "EXECUTION", 7, std::nullopt},
                                                {"d1", "sam", "SUPERVISION", 7, std::nullopt}}));
    // By layer: ASSET, AUTHORITY, DECISION, MODEL, POLICY, then the responsibilities.
    std::vector<std::string> layers;
    for (const LossLineageEntry& entry : s.loss_lineage_index) layers.push_back(entry.layer);
    EXPECT_EQ(layers, (std::vector<std::string>{"ASSET", "AUTHORITY", "DECISION", "MODEL", "POLICY",
                                                "RESPONSIBILITY:EXECUTION", "RESPONSIBILITY:SUPERVISION"}));
    EXPECT_EQ(s.loss_lineage_index[1].reference, "root \xe2\x86\x92 amy");
}

TEST(ReplayAuthorityState, TheTenantIdChangesOnlyTheSnapshotsTenantAndDigests) {
    const std::vector<AuthEvent> events = {
        grant(1, "g1", "root", "a"),
    };
    const ReplayOutcome first = replay_authority_state(events, 10, "t1", "root");
    const ReplayOutcome second = replay_authority_state(events, 10, "t2", "root");
    EXPECT_EQ(first.statuses, second.statuses);
    EXPECT_EQ(first.snapshot.active_grants, second.snapshot.active_grants);
    EXPECT_EQ(second.snapshot.tenant_id, "t2");
    EXPECT_NE(first.snapshot.signature_envelope.signing_message,
              second.snapshot.signature_envelope.signing_message);
    EXPECT_NE(first.snapshot.state_id, second.snapshot.state_id);
    // Another root principal leaves the grant without a chain.
    const ReplayOutcome other_root = replay_authority_state(events, 10, "t1", "someone-else");
    EXPECT_EQ(other_root.excluded, (std::vector<ExcludedAuthority>{{"g1", "provenance_broken"}}));
}

TEST(VerdictName, IsTheValuesName) {
    EXPECT_EQ(verdict_name(ReplayVerdict::Valid), "Valid");
    EXPECT_EQ(verdict_name(ReplayVerdict::Incomplete), "Incomplete");
    EXPECT_EQ(verdict_name(ReplayVerdict::ProvenanceBroken), "ProvenanceBroken");
    EXPECT_EQ(verdict_name(ReplayVerdict::PolicyMissing), "PolicyMissing");
    EXPECT_EQ(verdict_name(ReplayVerdict::AuthorityConflict), "AuthorityConflict");
    EXPECT_EQ(verdict_name(ReplayVerdict::RevokedChain), "RevokedChain");
}

}  // namespace
}  // namespace vyr

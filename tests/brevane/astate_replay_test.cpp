/*
 * Checks the authority-state replay, which turns a list of events and a time T into a snapshot
 * text, two digests, a status per grant, exclusions and a verdict. Small hand-written packages
 * first pin exact text and single rules at their boundaries. Then random event lists go both
 * through the replay and through reference_replay, a slow second implementation in this file, and
 * the two results are compared. The digests depend on one another: the signing message hashes the
 * text without envelope and state id, and the state id hashes the text with that message inside
 * the envelope. Expected texts must therefore be built in that order, and one differing byte
 * changes both digests.
 */
#include "brevane/astate_replay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "brevane/canonical_json.hpp"
#include "brevane/chain_fields.hpp"
#include "brevane/hex.hpp"
#include "brevane/plain_cover.hpp"
#include "brevane/sha3.hpp"
#include "brevane/snapshot_samples.hpp"

namespace vyr {
namespace {

// Gives 64 lower-case hex characters; a test below counts on that length when it cuts the signing
// message out of a text.
std::string digest(const std::string& text) { return hex_lower(sha3_256(text)); }

// Writes the envelope by hand with its keys in sorted order, as the canonical text has them. Only
// the signing message varies, so any other change to the envelope the replay writes must be made
// here too.
std::string envelope_text(const std::string& signing_message) {
    return R"({"pq_signatures":{"falcon_512":"REPLAY_UNSIGNED","ml_dsa_65":"REPLAY_UNSIGNED",)"
           R"("slh_dsa_128f":"REPLAY_UNSIGNED"},"signing_engine_id":"vorlat-vyr-replay",)"
           R"("signing_engine_public_key_fingerprint":")" +
           std::string(64, '0') + R"(","signing_engine_version":"1.0.0","signing_message":")" + signing_message +
           R"(","signing_message_algorithm":"sha3-256"})";
}

// The canonical text that the state id of a snapshot hashes, given its
// members that sort before "signature_envelope" (`head`, from the opening
// brace) and after "state_id" (`tail`, up to the closing brace): the envelope
// holds the signing message, the digest of head and tail alone, and the
// state_id is empty.
std::string state_id_text(const std::string& head, const std::string& tail) {
    // The comma joins head and tail as if the two members between them did not exist. Hashing the
    // full text instead would be circular, since the envelope contains this very digest.
    const std::string signing_message = digest(head + "," + tail);
    return head + R"(,"signature_envelope":)" + envelope_text(signing_message) + R"(,"state_id":"",)" + tail;
}

// The writer hands its text over in pieces; joining them in the order of the calls gives the
// whole. The tests compare only the joined text, so where the pieces are split is free to change.
std::string replayed_text(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms, const std::string& tenant,
                          const std::string& root = "root") {
    std::string text;
    // The lambda appends to the local string by reference, so the writer has to finish with the
    // callback before this function returns.
    write_state_id_text(events, target_t_ms, tenant, root, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

// The replay's text is the expected one, and its digests are those of that text.
void expect_replayed(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms, const std::string& tenant,
                     const std::string& head, const std::string& tail, const ReplayOutcome& outcome) {
    // Head and tail must be given without the comma that joins them, because state_id_text adds
    // it. The text is always replayed with the root principal "root", so the outcome passed in
    // must come from the same root.
    const std::string expected = state_id_text(head, tail);
    EXPECT_EQ(replayed_text(events, target_t_ms, tenant), expected);
    EXPECT_EQ(outcome.snapshot.signing_message, digest(head + "," + tail));
    EXPECT_EQ(outcome.snapshot.state_id, digest(expected));
}

// Keeps the order of the statuses, which is the text order of the authority ids and not the order
// of the events. Expected flag lists have to be written in that order.
std::vector<bool> active_flags(const ReplayOutcome& outcome) {
    std::vector<bool> flags;
    for (const AuthorityStatus& status : outcome.statuses) flags.push_back(status.active);
    return flags;
}

// A grant whose expiry lies after every T used below unless one is given.
Grant grant(std::uint64_t at_ms, const char* id, const char* by, const char* to, TextList scope = {},
            std::uint64_t effective_expiry_at_ms = 50) {
    // No policy basis is set, so grants made here cannot be excluded for a missing policy. The
    // default expiry of 50 works because the tests that use this helper replay to T = 10; a test
    // with T at 50 or above would find them expired.
    return Grant{.at_ms = at_ms,
                 .authority_id = id,
                 .granted_by = by,
                 .granted_to = to,
                 .scope = std::move(scope),
                 .effective_expiry_at_ms = effective_expiry_at_ms};
}

// With nothing selected, the snapshot still carries some lists as empty arrays, such as
// active_grants, while others, such as active_suspensions, are left out of the text. The exact
// head below fixes which lists belong to which kind.
TEST(ReplayAuthorityState, NoEventsGiveTheBareSnapshot) {
    // The only event lies at 6 and T is 5, so it must leave no trace: no status, no exclusion and
    // no entry in any list.
    const std::vector<AuthEvent> events = {Grant{.at_ms = 6, .authority_id = "later"}};
    const ReplayOutcome outcome = replay_authority_state(events, 5, "t1", "root");
    const std::string head =
        R"({"active_grants":[],"active_policies":[],"active_revocations":[],"computed_at_ms":5,)"
        R"("delegation_graph_snapshot":[],"format":"vyr-authority-state-snapshot-v1","principals_with_authority":[])";
    const std::string tail = R"("tenant_id":"t1","timestamp_t_ms":5})";
    // The expected digests in this call are computed with the project's own SHA3-256, so an error
    // shared by both sides would go unseen here. The two literal digests that follow do not depend
    // on it.
    expect_replayed(events, 5, "t1", head, tail, outcome);
    // The same digests, taken over the same text by an independent SHA3-256.
    EXPECT_EQ(outcome.snapshot.signing_message, "a175c43d63e4e37c78b16bada6e43d951e412c6ad5455787172e0b56c9245359");
    EXPECT_EQ(outcome.snapshot.state_id, "0bcce10dfa1c42c8c8deb1508e48ba479aa336ab44ed606a3bd81664db2bd1df");
    EXPECT_TRUE(outcome.statuses.empty());
    EXPECT_TRUE(outcome.excluded.empty());
    EXPECT_EQ(outcome.verdict, ReplayVerdict::Valid);
    // Stops the test before the optional is dereferenced, which would be undefined if it were
    // empty.
    ASSERT_TRUE(outcome.confidence.has_value());
    EXPECT_EQ(outcome.confidence->score, 76u);
    EXPECT_EQ(outcome.snapshot.active_grants + outcome.snapshot.active_policy_versions +
                  outcome.snapshot.active_model_versions + outcome.snapshot.decisions_up_to,
              0u);
}

TEST(ReplayAuthorityState, ASmallPackageGivesItsExactSnapshot) {
    // The order of the list is not the order of time: g2 at 2 stands before g1 at 1. Up to T = 10
    // the replay sees g1, p1 and p0 at 1, g2 at 2, the deprecation of p0 and the suspension of g3
    // at 3, and the revocation of gx at 4. The grant g0 at 11 is dropped.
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
    // g1 reaches the root directly and g2 reaches it through alice, so both are active. The scope
    // of g1 stays ["write","read"] as given, unsorted. p0 is registered but deprecated, so only p1
    // is listed. The suspension of g3 and the revocation of gx are listed although neither id was
    // granted.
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
    expect_replayed(events, 10, "t1", head, tail, outcome);
    EXPECT_EQ(outcome.snapshot.active_grants, 2u);
    EXPECT_EQ(outcome.statuses, (std::vector<AuthorityStatus>{{"g1", true}, {"g2", true}}));
    EXPECT_TRUE(outcome.excluded.empty());
    // The revocation of an id never granted leaves the replay incomplete.
    EXPECT_EQ(outcome.verdict, ReplayVerdict::Incomplete);
}

TEST(ReplayAuthorityState, EqualTimesKeepFileOrderSoTheFirstGrantStays) {
    // Both grants have time 3 and id g1, so only their places in the list tell which comes first.
    // An unstable sort could let "second" win and change the snapshot text.
    const std::vector<AuthEvent> events = {
        grant(3, "g1", "root", "first"),
        grant(3, "g1", "root", "second"),
    };
    const ReplayOutcome outcome = replay_authority_state(events, 10, "t", "root");
    EXPECT_EQ(outcome.snapshot.active_grants, 1u);
    const std::string text = replayed_text(events, 10, "t");
    EXPECT_NE(text.find(R"("active_grants":[{"authority_id":"g1","effective_expiry_at_ms":50,"granted_by":"root",)"
                        R"("granted_to":"first"}])"),
              std::string::npos)
        << text;
    // The dropped second grant is not silent: a repeated authority id makes the verdict a
    // conflict, even though g1 itself is active.
    EXPECT_EQ(outcome.verdict, ReplayVerdict::AuthorityConflict);
}

TEST(ReplayAuthorityState, AnAncestorRevokedAfterItsChildBreaksTheChain) {
    struct Case {
        // When the challenge is resolved, and so when g1 counts as revoked. The child g2 is
        // granted at 5, so 6 is just after the child and 5 is the same moment.
        std::uint64_t resolved_at_ms;
        const char* reason;
        ReplayVerdict verdict;
    };
    // At 6, g1 still stood when g2 was granted, so it is found as the parent and then seen to be
    // revoked by T = 10: revoked_chain. At 5 the revocation already counts at the time of g2, so
    // g1 is no parent at all and the chain ends without one: provenance_broken.
    const Case cases[] = {
        {6, "revoked_chain", ReplayVerdict::RevokedChain},
        {5, "provenance_broken", ReplayVerdict::ProvenanceBroken},
    };
    for (const Case& c : cases) {
        // The challenge names the authority and the resolution names only the challenge, so the
        // replay has to carry c1 to g1 between the two. The revocation takes the time of the
        // resolution, not the 2 of the challenge.
        const std::vector<AuthEvent> events = {
            grant(1, "g1", "root", "A"),
            Challenge{.at_ms = 2, .challenge_id = "c1", .authority_id = "g1"},
            grant(5, "g2", "A", "B"),
            ChallengeResolved{.at_ms = c.resolved_at_ms, .challenge_id = "c1", .outcome = "revoked"},
        };
        const ReplayOutcome outcome = replay_authority_state(events, 10, "t", "root");
        EXPECT_EQ(active_flags(outcome), (std::vector<bool>{false, false})) << c.resolved_at_ms;
        // Only the child is excluded. g1 is inactive through its own revocation, which is a normal
        // end and no broken chain.
        EXPECT_EQ(outcome.excluded, (std::vector<ExcludedAuthority>{{"g2", c.reason}})) << c.resolved_at_ms;
        EXPECT_EQ(outcome.verdict, c.verdict) << c.resolved_at_ms;
        const std::string revocations =
            R"("active_revocations":[{"authority_id":"g1","revoked_at_ms":)" + std::to_string(c.resolved_at_ms) + "}]";
        EXPECT_NE(replayed_text(events, 10, "t").find(revocations), std::string::npos) << c.resolved_at_ms;
        ASSERT_TRUE(outcome.confidence.has_value());
        EXPECT_EQ(outcome.confidence->checks[0].note, "1 grant(s) excluded — chain breaks reconstructable.");
    }
}

TEST(ReplayAuthorityState, LifecycleEventsAtOrBeforeTMakeAGrantInactiveWithoutExcludingIt) {
    // Each id meets one boundary at T = 10: g-date expires by its own date of 10, g-expired by an
    // event at 10, g-suspended is suspended at 10 and reinstated only at 11. All three times count
    // as reached. g-reinstated was suspended at 2 and freed at 3, so it is the one active grant.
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
    const std::string text = replayed_text(events, 10, "t");
    // The brackets around the single entry matter: they show that g-date, which ended by its date
    // and not by an event, is not listed as expired.
    EXPECT_NE(text.find(R"("expired_authorities":[{"authority_id":"g-expired","expired_at_ms":10,"expired_by":"root",)"
                        R"("expiry_type":null}])"),
              std::string::npos)
        << text;
    // Again a whole one-element list, so the test also fails if the lifted suspension of
    // g-reinstated is still there.
    EXPECT_NE(text.find(R"("active_suspensions":[{"authority_id":"g-suspended","reason":null,"reason_category":null,)"
                        R"("suspended_at_ms":10,"suspended_by":"root"}])"),
              std::string::npos)
        << text;
}

TEST(ReplayAuthorityState, HandsEveryListToTheSnapshotInItsOrder) {
    // The chain's own time, 7, differs from the decision's time, 4, so the expected index below
    // shows which of the two is written.
    const ResponsibilityChain chain{.actor = "amy", .supervisor = "sam", .responsibility_timestamp_ms = 7};
    // The input runs against each expected order: zed before amy, version 10 before 9, and d2 at 5
    // before d1 at 4. A list passed on unsorted would therefore fail.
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
    EXPECT_EQ(outcome.snapshot.active_policy_versions, 2u);
    EXPECT_EQ(outcome.snapshot.decisions_up_to, 2u);
    const std::string text = replayed_text(events, 10, "t");
    // Cuts out one member, from its key up to the comma before the next key. Because the caller
    // names the following key, an unexpected member between the two would end up in the cut and
    // fail the comparison.
    const auto member = [&text](const std::string& key, const std::string& next_key) {
        const std::size_t from = text.find("\"" + key + "\":");
        const std::size_t to = text.find(",\"" + next_key + "\":", from);
        return from == std::string::npos || to == std::string::npos ? std::string("<missing>")
                                                                    : text.substr(from, to - from);
    };
    EXPECT_EQ(member("principals_with_authority", "responsibility_index"),
              R"("principals_with_authority":[{"authority_id":"g2","effective_scope":["pay"],"principal_id":"amy"},)"
              R"({"authority_id":"g1","effective_scope":["pay"],"principal_id":"zed"}])");
    // Versions compare as numbers, so 9 comes before 10, where text order would give 10 first.
    // Version 9 was also amended later, at 3 against 2, so the order does not follow time either.
    EXPECT_EQ(
        member("active_policy_versions", "active_revocations"),
        R"("active_policy_versions":[{"amended_at_ms":3,"amended_by":"","content_hash":"","policy_id":"p","version":9},)"
        R"({"amended_at_ms":2,"amended_by":"","content_hash":"","policy_id":"p","version":10}])");
    const std::size_t d1 = text.find(R"("decision_id":"d1")");
    const std::size_t d2 = text.find(R"("decision_id":"d2")");
    EXPECT_LT(d1, d2);
    // Only d1 has a chain, and only actor and supervisor are set in it, so two entries result.
    // Both carry the chain's time of 7.
    EXPECT_EQ(
        member("responsibility_index", "signature_envelope"),
        R"("responsibility_index":[{"at_ms":7,"decision_id":"d1","principal":"amy","responsibility_type":"EXECUTION"},)"
        R"({"at_ms":7,"decision_id":"d1","principal":"sam","responsibility_type":"SUPERVISION"}])");
    // By layer: ASSET, AUTHORITY, DECISION, MODEL, POLICY, then the responsibilities.
    EXPECT_EQ(member("loss_lineage_index", "principals_with_authority"),
              R"("loss_lineage_index":[{"layer":"ASSET","loss_event_id":"l1","reference":"vault"},)"
              R"({"layer":"AUTHORITY","loss_event_id":"l1","principal":"amy","reference":"root )"
              "\xe2\x86\x92"
              R"( amy"},)"
              R"({"layer":"DECISION","loss_event_id":"l1","principal":"amy","reference":"d1"},)"
              R"({"layer":"MODEL","loss_event_id":"l1","reference":":0"},)"
              R"({"layer":"POLICY","loss_event_id":"l1","reference":":0"},)"
              R"({"layer":"RESPONSIBILITY:EXECUTION","loss_event_id":"l1","principal":"amy","reference":"d1"},)"
              R"({"layer":"RESPONSIBILITY:SUPERVISION","loss_event_id":"l1","principal":"sam","reference":"d1"}])");
}

TEST(ReplayAuthorityState, TheTenantIdChangesOnlyTheSnapshotsTenantAndDigests) {
    const std::vector<AuthEvent> events = {
        grant(1, "g1", "root", "a"),
    };
    // The tenant must not influence which grants are active, only what is written and hashed. The
    // first comparison covers the decisions, the text comparison the rest.
    const ReplayOutcome first = replay_authority_state(events, 10, "t1", "root");
    const ReplayOutcome second = replay_authority_state(events, 10, "t2", "root");
    EXPECT_EQ(first.statuses, second.statuses);
    // The texts differ in the tenant alone, before the digests that follow from it.
    std::string first_text = replayed_text(events, 10, "t1");
    std::string second_text = replayed_text(events, 10, "t2");
    // 84 is the key with quotes and colon, 18 characters, plus a digest of 64 and its two quotes.
    // The closing quote in the search keeps it from matching "signing_message_algorithm". The
    // message must go before the comparison, because it follows from the tenant and would differ
    // even when the rest agrees.
    first_text.erase(first_text.find("\"signing_message\":"), 84);
    second_text.erase(second_text.find("\"signing_message\":"), 84);
    ASSERT_NE(first_text.find(R"("tenant_id":"t1")"), std::string::npos);
    // 16 is the length of "tenant_id":"t1" with all its quotes. The assertion before it guarantees
    // a match, as replace would throw on a position of npos.
    first_text.replace(first_text.find(R"("tenant_id":"t1")"), 16, R"("tenant_id":"t2")");
    EXPECT_EQ(first_text, second_text);
    EXPECT_NE(first.snapshot.signing_message, second.snapshot.signing_message);
    EXPECT_NE(first.snapshot.state_id, second.snapshot.state_id);
    // Another root principal leaves the grant without a chain.
    const ReplayOutcome other_root = replay_authority_state(events, 10, "t1", "someone-else");
    // g1 was granted by "root", which is now an ordinary name. No grant gives anything to "root",
    // so the search for a parent finds none.
    EXPECT_EQ(other_root.excluded, (std::vector<ExcludedAuthority>{{"g1", "provenance_broken"}}));
}

// A plain replay written from the rules: the events selected and ordered, the
// fold into ordered maps and copied records, the grants evaluated by scans,
// every list derived, copied and sorted stably on its whole key, and the
// checks by plain walks. Its snapshot is held as records, the defining form
// whose JSON value the digests are taken over.
struct Reference {
    // Starts without signing message and state id; the random test fills in the message before it
    // writes the text that the state id hashes.
    AuthorityStateSnapshot snapshot;
    // One entry for each kept grant, in id order, whether it turns out active, inactive or
    // excluded.
    std::vector<AuthorityStatus> statuses;
    std::vector<ExcludedAuthority> excluded;
    ReplayVerdict verdict = ReplayVerdict::Valid;
    // In the same order as the checks in the outcome's confidence, since the two are compared
    // position by position.
    std::vector<bool> passed;  // the six checks
};

// Elements with equal keys keep the order they had, which in this file means event order. Many
// keys are tuples of references made with std::tie, so a key function must take its element by
// reference; taken by value, the tuple would refer to a dead copy.
template <class List, class Key>
void sort_by(List& list, Key key) {
    std::stable_sort(list.begin(), list.end(), [&key](const auto& a, const auto& b) { return key(a) < key(b); });
}

// Reads one text of the chain through a member pointer. A missing chain and a chain without that
// field give the same empty result, so callers cannot and need not tell them apart.
OptText chain_text(const HeapOptional<ResponsibilityChain>& chain, OptText ResponsibilityChain::*field) {
    return chain ? (*chain).*field : std::nullopt;
}

// Works in phases that depend on one another: select and order the events, fold them, sort the
// records, judge the grants, then derive the remaining lists and the checks. The active lists need
// the statuses, and both indexes need the decisions in their final order, so the phases cannot be
// swapped freely.
Reference reference_replay(const std::vector<AuthEvent>& events, std::uint64_t t, const std::string& tenant,
                           const std::string& root) {
    std::vector<const AuthEvent*> sequence;
    for (const AuthEvent& event : events) {
        // T itself is included. The pointers refer into the caller's vector, which does not change
        // during the replay.
        if (event_at_ms(event) <= t) sequence.push_back(&event);
    }
    sort_by(sequence, [](const AuthEvent* e) { return event_at_ms(*e); });

    // The first grant of each id. The map's text order, in which "g10" comes before "g2", also
    // decides which parent is found first and which grant a lineage entry names.
    std::map<std::string, Grant> grants;
    std::size_t conflicts = 0;
    // Set when an event refers to something that has not been seen by then: a revocation without a
    // grant, or a resolution without an open challenge.
    bool incomplete = false;
    // Holds the last revocation time per id. With revocations at 2 and 6 the value is 6, so for a
    // child granted at 5 the authority does not count as revoked.
    std::map<std::string, std::uint64_t> revocations;
    // Registration and deprecation are kept as two sets and subtracted at the end, so their order
    // in time does not matter: a policy deprecated before it is registered is still not active.
    std::set<std::string> registered;
    std::set<std::string> deprecated;
    // Maps an unresolved challenge to the authority it concerns. If a challenge id is used again,
    // the later authority replaces the earlier one.
    std::map<std::string, std::string> open_challenges;
    std::map<std::string, AuthoritySuspend> suspensions;
    // Nothing removes an entry here: a reinstatement lifts a suspension only, so an authority
    // expired by an event stays expired.
    std::map<std::string, AuthorityExpire> expiries;
    Reference ref;
    AuthorityStateSnapshot& s = ref.snapshot;
    s.timestamp_t_ms = t;
    s.computed_at_ms = t;
    s.tenant_id = tenant;
    for (const AuthEvent* event : sequence) {
        if (const auto* e = std::get_if<Grant>(event)) {
            // emplace leaves an existing entry alone and reports false, which keeps the first
            // grant and counts the later one. A repeat with identical contents counts as well.
            if (!grants.emplace(e->authority_id, *e).second) ++conflicts;
        } else if (const auto* e = std::get_if<Revoke>(event)) {
            // Looks only at the grants folded so far. A revocation that comes before its grant
            // marks the replay incomplete, yet it is recorded and applies to the grant that
            // follows.
            if (!grants.contains(e->authority_id)) incomplete = true;
            revocations.insert_or_assign(e->authority_id, e->at_ms);
        } else if (const auto* e = std::get_if<PolicyRegister>(event)) {
            registered.insert(e->policy_id);
        } else if (const auto* e = std::get_if<PolicyDeprecate>(event)) {
            deprecated.insert(e->policy_id);
        } else if (const auto* e = std::get_if<Challenge>(event)) {
            open_challenges.insert_or_assign(e->challenge_id, e->authority_id);
        } else if (const auto* e = std::get_if<ChallengeResolved>(event)) {
            const auto open = open_challenges.find(e->challenge_id);
            // Covers a challenge that was never raised, one raised later and one already resolved,
            // since the first resolution removes it.
            if (open == open_challenges.end()) {
                incomplete = true;
            } else {
                // A copy, because erase destroys the entry the iterator points to. The challenge
                // is closed by any outcome, while only "revoked" touches the authority.
                const std::string authority_id = open->second;
                open_challenges.erase(open);
                if (e->outcome == "revoked") revocations.insert_or_assign(authority_id, e->at_ms);
            }
        } else if (const auto* e = std::get_if<PolicyAmend>(event)) {
            // These braced records are filled by position, so reordering the members of a record
            // type would silently mix up fields of the same type here.
            s.active_policy_versions.push_back(
                {e->policy_id, e->new_version, e->content_hash, e->at_ms, e->amended_by});
        } else if (const auto* e = std::get_if<ModelRegister>(event)) {
            s.active_model_versions.push_back(
                {e->model_id, e->version, e->weight_hash, e->training_fingerprint, e->at_ms, e->registered_by});
        } else if (const auto* e = std::get_if<AuthoritySuspend>(event)) {
            // A second suspension replaces the first, so the snapshot shows the time and reason of
            // the latest one.
            suspensions.insert_or_assign(e->authority_id, *e);
        } else if (const auto* e = std::get_if<AuthorityReinstate>(event)) {
            suspensions.erase(e->authority_id);
        } else if (const auto* e = std::get_if<AuthorityExpire>(event)) {
            expiries.insert_or_assign(e->authority_id, *e);
        } else if (const auto* e = std::get_if<LossEvent>(event)) {
            s.loss_events.push_back({e->loss_id, e->affected_asset, e->loss_amount, e->loss_category,
                                     e->triggering_decision_ids, e->at_ms, e->recognized_by});
        } else if (const auto* e = std::get_if<Consequence>(event)) {
            s.consequences.push_back({e->consequence_id, e->consequence_type, e->consequence_severity,
                                      e->triggering_decision_ids, e->affected_asset, e->amount, e->description,
                                      e->at_ms, e->recognized_by, e->origin_enterprise_id});
        } else if (const auto* e = std::get_if<EnterpriseAcquisition>(event)) {
            s.acquisitions.push_back({e->acquisition_id, e->acquirer_tenant_id, e->acquired_tenant_id,
                                      e->acquirer_root_principal, e->acquired_root_principal, e->inheritance_policy,
                                      e->at_ms, e->recognized_by});
        } else if (const auto* e = std::get_if<ModelInfluenceRecord>(event)) {
            s.model_influences.push_back({e->influence_id, e->decision_id, e->model_id, e->model_version,
                                          e->attribution_frame, e->feature_attribution, e->prediction_score,
                                          e->decision_threshold, e->counterfactual_probes, e->at_ms, e->recognized_by});
        } else if (const auto* e = std::get_if<EnterpriseDissolution>(event)) {
            // There is room for one dissolution only, so the last one up to T wins.
            s.dissolution =
                DissolutionRecord{e->dissolution_id,     e->dissolved_tenant_id,   e->dissolved_root_principal,
                                  e->dissolution_reason, e->successor_in_interest, e->at_ms};
        } else if (const auto* e = std::get_if<ClaimEvent>(event)) {
            s.claim_events.push_back({e->claim_id, e->loss_event_id, e->claim_amount, e->claim_status, e->insurer,
                                      e->insured, e->at_ms, e->filed_by});
        } else if (const auto* e = std::get_if<Decision>(event)) {
            // Decisions are not made unique: two with the same id both stay in the list and both
            // count in the checks.
            s.decisions_up_to.push_back({e->decision_id, e->actor_principal, e->capability, e->subject,
                                         e->model_version_ref, e->policy_version_ref, e->outcome, e->at_ms,
                                         e->parent_decision_ids, e->responsibility_chain, e->inputs_hash});
        }
    }
    // Sorting happens after the fold, so versions with the same id and number remain in event
    // order. The records below are ordered by time first and id second.
    sort_by(s.active_policy_versions, [](const PolicyVersion& v) { return std::tie(v.policy_id, v.version); });
    sort_by(s.active_model_versions, [](const ModelVersion& v) { return std::tie(v.model_id, v.version); });
    sort_by(s.decisions_up_to, [](const DecisionRecord& d) { return std::tie(d.at_ms, d.decision_id); });
    sort_by(s.loss_events, [](const LossEventRecord& r) { return std::tie(r.at_ms, r.loss_id); });
    sort_by(s.claim_events, [](const ClaimEventRecord& r) { return std::tie(r.at_ms, r.claim_id); });
    sort_by(s.consequences, [](const ConsequenceRecord& r) { return std::tie(r.at_ms, r.consequence_id); });
    sort_by(s.acquisitions, [](const AcquisitionRecord& r) { return std::tie(r.at_ms, r.acquisition_id); });
    sort_by(s.model_influences, [](const ModelInfluence& r) { return std::tie(r.at_ms, r.influence_id); });

    // Whether the revocation had taken effect at the given moment, that moment included. It is
    // asked both for T and for the time at which a child was granted.
    const auto revoked_by = [&](const std::string& id, std::uint64_t at_ms) {
        const auto found = revocations.find(id);
        return found != revocations.end() && found->second <= at_ms;
    };
    bool policy_missing = false, provenance_broken = false, revoked_chain = false;
    for (const auto& [id, grant] : grants) {
        // Entered as inactive before any test, so that each early exit below still leaves one
        // status per grant; the loop over the active grants relies on that.
        ref.statuses.push_back({id, false});
        // Tested before revocation and expiry, so a grant that is revoked and also lacks its
        // policy is excluded as policy_missing. A deprecated policy still satisfies the test, and
        // so does one registered after the grant but by T.
        if (grant.policy_basis && !registered.contains(*grant.policy_basis)) {
            ref.excluded.push_back({id, "policy_missing"});
            policy_missing = true;
            continue;
        }
        // These ends are ordinary: the grant becomes inactive but is not reported as excluded. An
        // expiry equal to T already counts.
        if (revoked_by(id, t) || grant.effective_expiry_at_ms <= t) continue;
        if (suspensions.contains(id) || expiries.contains(id)) continue;
        const Grant* current = &grant;
        // The reason to report if the climb fails. It becomes null only when the root is reached,
        // and revoked_chain only when a parent was revoked later.
        const char* broken = "provenance_broken";
        // Climbs from the grant to its parents and tests at most 64 grants, the first included. No
        // parent is later than its child, so a cycle needs equal times, such as A granting to B
        // and B to A at 3; the limit then ends it as provenance_broken.
        for (int root_tests = 1;; ++root_tests) {
            if (current->granted_by == root) {
                broken = nullptr;
                break;
            }
            const Grant* parent = nullptr;
            // The first fitting grant in id order is taken for good. If it leads nowhere, no other
            // candidate is tried, so a second parent with a complete chain does not save the
            // child.
            for (const auto& [candidate_id, candidate] : grants) {
                // The parent must have been given to the granter, no later than the child and
                // without a revocation by then. The parent's own expiry or suspension is not
                // looked at.
                if (candidate.granted_to == current->granted_by && candidate.at_ms <= current->at_ms &&
                    !revoked_by(candidate_id, current->at_ms)) {
                    // Valid when the child was granted but revoked since, by T. For a child at 5
                    // and a revocation at 6 with T = 7 this gives revoked_chain; with the
                    // revocation at 5 the candidate is not reached at all.
                    if (revoked_by(candidate_id, t)) broken = "revoked_chain";
                    parent = &candidate;
                    break;
                }
            }
            // The text comparison needs a non-null reason, which holds because the null value is
            // set only right before the loop is left. A revoked parent ends the climb at once,
            // whatever lies above it.
            if (parent == nullptr || std::string(broken) == "revoked_chain" || root_tests + 1 == 65) break;
            current = parent;
        }
        if (broken == nullptr) {
            // The last status is the one entered for this grant at the start of the same pass.
            ref.statuses.back().active = true;
        } else {
            ref.excluded.push_back({id, broken});
            (std::string(broken) == "revoked_chain" ? revoked_chain : provenance_broken) = true;
        }
    }
    // One verdict is given, by rank. A package with a repeated grant and a missing policy is
    // reported as AuthorityConflict only, though its exclusions still name the policy.
    ref.verdict = conflicts > 0       ? ReplayVerdict::AuthorityConflict
                  : revoked_chain     ? ReplayVerdict::RevokedChain
                  : provenance_broken ? ReplayVerdict::ProvenanceBroken
                  : policy_missing    ? ReplayVerdict::PolicyMissing
                  : incomplete        ? ReplayVerdict::Incomplete
                                      : ReplayVerdict::Valid;

    std::size_t index = 0;
    for (const auto& [id, grant] : grants) {
        // Grants and statuses run in step, both in id order with one status per grant. The index
        // advances inside the condition so that it also moves on for grants that are skipped.
        if (!ref.statuses[index++].active) continue;
        s.principals_with_authority.push_back({grant.granted_to, id, grant.scope});
        s.active_grants.push_back({id, grant.granted_by, grant.granted_to, grant.effective_expiry_at_ms});
    }
    // The loop above yields id order, which is right for the active grants but not for this list,
    // which goes by principal first.
    sort_by(s.principals_with_authority,
            [](const PrincipalAuthority& p) { return std::tie(p.principal_id, p.authority_id); });
    // Taken from the fold directly, so revocations of ids that were never granted appear too.
    for (const auto& [id, at_ms] : revocations) s.active_revocations.push_back({id, at_ms});
    for (const std::string& id : registered) {
        if (!deprecated.contains(id)) s.active_policies.push_back(id);
    }
    for (const auto& [id, e] : suspensions) {
        s.active_suspensions.push_back({id, e.at_ms, e.suspended_by, e.reason, e.reason_category});
    }
    for (const auto& [id, e] : expiries) s.expired_authorities.push_back({id, e.at_ms, e.expired_by, e.expiry_type});

    for (const DecisionRecord& d : s.decisions_up_to) {
        // The table pairs a member of the chain with the name of its responsibility type, so one
        // loop serves the whole chain and absent members are skipped.
        for (const ChainField& field : kChainFields) {
            const OptText principal = chain_text(d.responsibility_chain, field.field);
            if (!principal) continue;
            // The time comes from the chain and not from the decision. The last member repeats the
            // principal for delegated_from alone and is empty for the other fields.
            s.responsibility_index.push_back(
                {d.decision_id, *principal, std::string(field.responsibility_type),
                 d.responsibility_chain->responsibility_timestamp_ms,
                 field.field == &ResponsibilityChain::delegated_from ? principal : std::nullopt});
        }
    }
    // Replaces the time order of the decisions with their id order. Entries equal in all three
    // keys, as from two decisions sharing an id, keep the order of those decisions.
    sort_by(s.responsibility_index,
            [](const ResponsibilityEntry& e) { return std::tie(e.decision_id, e.responsibility_type, e.principal); });

    for (const LossEventRecord& loss : s.loss_events) {
        std::vector<LossLineageEntry>& out = s.loss_lineage_index;
        // Written for each loss, even one that names no known decision, so a loss always has at
        // least this entry.
        out.push_back({loss.loss_id, "ASSET", loss.affected_asset, std::nullopt});
        for (const ClaimEventRecord& claim : s.claim_events) {
            // Matching is by id only. If two losses share L1, a single claim on L1 is listed once
            // for each of them.
            if (claim.loss_event_id == loss.loss_id) {
                out.push_back({loss.loss_id, "CLAIM", claim.claim_id, claim.insured});
            }
        }
        for (const std::string& x : loss.triggering_decision_ids) {
            // Finds the first decision with this id in time order, so of two decisions called d1
            // at 3 and 6 the one at 3 is used. An id named twice by a loss produces its entries
            // twice.
            const auto d = std::find_if(s.decisions_up_to.begin(), s.decisions_up_to.end(),
                                        [&x](const DecisionRecord& candidate) { return candidate.decision_id == x; });
            // A decision that is unknown or lies after T is passed over here without an entry.
            if (d == s.decisions_up_to.end()) continue;
            const auto version = [](const VersionRef& ref) { return ref.id + ":" + std::to_string(ref.version); };
            out.push_back({loss.loss_id, "DECISION", d->decision_id, d->actor_principal});
            out.push_back({loss.loss_id, "MODEL", version(d->model_version_ref),
                           chain_text(d->responsibility_chain, &ResponsibilityChain::model_owner)});
            out.push_back({loss.loss_id, "POLICY", version(d->policy_version_ref),
                           chain_text(d->responsibility_chain, &ResponsibilityChain::policy_owner)});
            // Names the first grant in id order that was given to the actor, active or not, and
            // stops there, so a decision adds at most one AUTHORITY entry.
            for (const auto& [id, grant] : grants) {
                if (grant.granted_to != d->actor_principal) continue;
                out.push_back(
                    {loss.loss_id, "AUTHORITY", grant.granted_by + " \u2192 " + grant.granted_to, d->actor_principal});
                break;
            }
            for (const ChainField& field : kChainFields) {
                const OptText principal = chain_text(d->responsibility_chain, field.field);
                if (principal) {
                    out.push_back({loss.loss_id, "RESPONSIBILITY:" + std::string(field.responsibility_type),
                                   d->decision_id, principal});
                }
            }
        }
    }
    // Builds a tuple of copies, since value_or returns a temporary that std::tie could not hold.
    // An absent principal and an empty one compare equal, so such entries stay in the order in
    // which they were added.
    sort_by(s.loss_lineage_index, [](const LossLineageEntry& e) {
        return std::tuple(e.loss_event_id, e.layer, e.reference, e.principal.value_or(""));
    });

    // Needs id and number to match exactly. Policy versions come from amendments alone, so a
    // policy that is merely registered does not resolve.
    const auto resolves = [&s](const VersionRef& ref, bool policy) {
        if (policy) {
            return std::any_of(
                s.active_policy_versions.begin(), s.active_policy_versions.end(),
                [&ref](const PolicyVersion& v) { return v.policy_id == ref.id && v.version == ref.version; });
        }
        return std::any_of(s.active_model_versions.begin(), s.active_model_versions.end(),
                           [&ref](const ModelVersion& v) { return v.model_id == ref.id && v.version == ref.version; });
    };
    // True when there are no decisions, so the checks built on it pass for an empty package.
    const auto all = [&s](auto test) { return std::all_of(s.decisions_up_to.begin(), s.decisions_up_to.end(), test); };
    // The order of these six values is the order of the compared checks. The second is expected to
    // fail whatever the events are.
    ref.passed = {
        ref.excluded.empty(),
        false,
        all([&](const DecisionRecord& d) { return resolves(d.policy_version_ref, true); }),
        all([&](const DecisionRecord& d) { return resolves(d.model_version_ref, false); }),
        all([&](const DecisionRecord& d) {
            // A parent counts if a decision with its id exists up to T, at whatever time; a
            // decision that names itself passes.
            return std::all_of(d.parent_decision_ids.begin(), d.parent_decision_ids.end(), [&](const std::string& p) {
                return std::any_of(s.decisions_up_to.begin(), s.decisions_up_to.end(),
                                   [&p](const DecisionRecord& other) { return other.decision_id == p; });
            });
        }),
        all([&](const DecisionRecord& d) { return walked_cover(d, sequence); }),
    };
    return ref;
}

// Small pools of ids, principals and times, so that ids repeat, chains
// cycle, lifecycle events meet grants and decisions at their times, losses
// share ids and name decisions several times, and absent and empty texts meet.
std::vector<AuthEvent> random_events(std::mt19937& random) {
    // Takes the generator's output modulo n, so n must not be 0. The standard fixes the sequence
    // of mt19937 but not the results of its distributions, so this gives the same numbers on any
    // standard library.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> principals = {"root", "A", "B", ""};
    // "g10" sorts before "g2" as text, which exposes a comparison by number or by order of
    // arrival.
    const std::vector<std::string> authorities = {"g1", "g2", "g10", ""};
    const std::vector<std::string> decision_ids = {"d1", "d2", "d10", ""};
    const std::vector<std::string> loss_ids = {"L1", "L2", ""};
    const std::vector<std::string> capabilities = {"pay", "sign"};
    // A quote, a newline and a character outside ASCII make both writers go through their escaping
    // and UTF-8 handling.
    const std::vector<std::string> texts = {"x", "", "a\"\n", "\u2192"};
    const auto text = [&]() { return texts[pick(texts.size())]; };
    // Absent in one case of three, otherwise any of the texts, among them the empty one. That
    // gives the sorts the pair that compares equal but is written differently.
    const auto maybe = [&]() -> OptText {
        if (pick(3) == 0) return std::nullopt;
        return text();
    };
    // Runs from 0 to 9 while the replay stops at 7, so about one event in five falls after T, and
    // equal times are common.
    const auto time = [&]() -> std::uint64_t { return pick(10); };
    std::vector<AuthEvent> events;
    for (std::size_t k = pick(30); k > 0; --k) {
        // Grants and decisions take three of the twenty cases each and losses two, because the
        // chains and lineages need several of them in one list.
        switch (pick(20)) {
            case 0:
            case 1:
            case 2: {
                Grant g{.at_ms = time(),
                        .authority_id = authorities[pick(4)],
                        .granted_by = principals[pick(4)],
                        .granted_to = principals[pick(4)],
                        .effective_expiry_at_ms = pick(2) == 0 ? time() : 100};
                for (std::size_t c = pick(3); c > 0; --c) g.scope.push_back(capabilities[pick(2)]);
                if (pick(3) == 0) g.policy_basis = pick(2) == 0 ? "p1" : "p2";
                events.push_back(std::move(g));
                break;
            }
            case 3: events.push_back(Revoke{.at_ms = time(), .authority_id = authorities[pick(4)]}); break;
            case 4:
                // Only p1 is ever deprecated, and at a time of its own, so the deprecation may
                // come before the registration or without p1 being registered at all.
                events.push_back(PolicyRegister{.at_ms = time(), .policy_id = pick(2) == 0 ? "p1" : "p2"});
                if (pick(3) == 0) events.push_back(PolicyDeprecate{.at_ms = time(), .policy_id = "p1"});
                break;
            case 5:
                // The two events choose id and time independently, so some resolutions come too
                // early or name a challenge that was not raised.
                events.push_back(Challenge{
                    .at_ms = time(), .challenge_id = pick(2) == 0 ? "c1" : "c2", .authority_id = authorities[pick(4)]});
                events.push_back(ChallengeResolved{.at_ms = time(),
                                                   .challenge_id = pick(2) == 0 ? "c1" : "c2",
                                                   .outcome = pick(2) == 0 ? "revoked" : "kept"});
                break;
            case 6:
                // Versions are 0, 5 or 10, so comparing them as text would put 10 before 5; "p1"
                // and "p10" do the same for ids where one is the start of the other.
                events.push_back(PolicyAmend{.at_ms = time(),
                                             .policy_id = pick(2) == 0 ? "p1" : "p10",
                                             .new_version = static_cast<std::uint32_t>(pick(3) * 5),
                                             .content_hash = text(),
                                             .amended_by = text()});
                break;
            case 7:
                events.push_back(ModelRegister{.at_ms = time(),
                                               .model_id = "m",
                                               .version = static_cast<std::uint32_t>(pick(2)),
                                               .weight_hash = text(),
                                               .training_fingerprint = text(),
                                               .registered_by = text()});
                break;
            case 8:
                events.push_back(AuthoritySuspend{.at_ms = time(),
                                                  .authority_id = authorities[pick(4)],
                                                  .suspended_by = text(),
                                                  .reason = maybe(),
                                                  .reason_category = maybe()});
                break;
            case 9: events.push_back(AuthorityReinstate{.at_ms = time(), .authority_id = authorities[pick(4)]}); break;
            case 10:
                events.push_back(AuthorityExpire{.at_ms = time(),
                                                 .authority_id = authorities[pick(4)],
                                                 .expired_by = text(),
                                                 .expiry_type = maybe()});
                break;
            case 11:
            case 12: {
                LossEvent loss{.at_ms = time(),
                               .loss_id = loss_ids[pick(3)],
                               .affected_asset = text(),
                               .loss_amount = maybe(),
                               .loss_category = text(),
                               .recognized_by = text()};
                // Up to three ids from a pool of four, so a loss can name the same decision twice
                // or one that does not exist.
                for (std::size_t n = pick(4); n > 0; --n) loss.triggering_decision_ids.push_back(decision_ids[pick(4)]);
                events.push_back(std::move(loss));
                break;
            }
            case 13:
                events.push_back(ClaimEvent{.at_ms = time(),
                                            .claim_id = decision_ids[pick(4)],
                                            .loss_event_id = loss_ids[pick(3)],
                                            .claim_amount = maybe(),
                                            .claim_status = text(),
                                            .insurer = maybe(),
                                            .insured = text(),
                                            .filed_by = text()});
                break;
            case 14:
                events.push_back(Consequence{.at_ms = time(),
                                             .consequence_id = text(),
                                             .consequence_type = text(),
                                             .consequence_severity = text(),
                                             .triggering_decision_ids = {text()},
                                             .affected_asset = maybe(),
                                             .amount = maybe(),
                                             .description = maybe(),
                                             .origin_enterprise_id = maybe(),
                                             .recognized_by = text()});
                break;
            case 15:
                events.push_back(EnterpriseAcquisition{.at_ms = time(), .acquisition_id = text()});
                events.push_back(
                    EnterpriseDissolution{.at_ms = time(), .dissolution_id = text(), .successor_in_interest = maybe()});
                break;
            case 16:
                // Negative zero and 1e-7 are values whose text form depends on the number
                // formatting, so the two writers have to agree on it as well.
                events.push_back(ModelInfluenceRecord{
                    .at_ms = time(),
                    .influence_id = text(),
                    .decision_id = decision_ids[pick(4)],
                    .model_id = "m",
                    .feature_attribution = {{text(), text(), 0.5}},
                    .prediction_score = -0.0,
                    .counterfactual_probes = pick(2) == 0
                                                 ? std::vector<CounterfactualProbe>{}
                                                 : std::vector<CounterfactualProbe>{{text(), text(), 1e-7, true}}});
                break;
            default: {
                // The versions referred to overlap with those that cases 6 and 7 can create, so
                // references sometimes resolve and sometimes do not.
                Decision d{.at_ms = time(),
                           .decision_id = decision_ids[pick(4)],
                           .actor_principal = principals[pick(4)],
                           .capability = capabilities[pick(2)],
                           .subject = text(),
                           .model_version_ref = {"m", static_cast<std::uint32_t>(pick(2))},
                           .policy_version_ref = {pick(2) == 0 ? "p1" : "p10", static_cast<std::uint32_t>(pick(2) * 5)},
                           .outcome = text(),
                           .inputs_hash = maybe()};
                for (std::size_t n = pick(3); n > 0; --n) d.parent_decision_ids.push_back(decision_ids[pick(4)]);
                if (pick(3) != 0) {
                    // Filled by position: seven optional texts and then the time. All seven may be
                    // absent, which gives a chain that exists but adds nothing to the index.
                    d.responsibility_chain =
                        ResponsibilityChain{maybe(), maybe(), maybe(), maybe(), maybe(), maybe(), maybe(), time()};
                }
                events.push_back(std::move(d));
                break;
            }
        }
    }
    return events;
}

TEST(ReplayAuthorityState, AgreesWithAPlainReplayOnRandomEvents) {
    // A fixed seed repeats the same rounds in each run, so the round number in a failure message
    // is enough to find the events again.
    std::mt19937 random(20251219);
    std::size_t lineage_entries = 0;
    std::size_t valid = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::vector<AuthEvent> events = random_events(random);
        // Below the largest time of 9, so the selection by T is tested along with the rest.
        const std::uint64_t t = 7;
        Reference ref = reference_replay(events, t, "t", "root");
        const ReplayOutcome outcome = replay_authority_state(events, t, "t", "root");

        // The steps must stay in this order: the signing message is computed from the snapshot
        // that lacks it, stored in the envelope, and only then is the snapshot written again for
        // the state id.
        JsonObject signing = write_snapshot(ref.snapshot);
        const std::string signing_message = compute_signing_message(signing);
        ref.snapshot.signature_envelope.signing_message = signing_message;
        JsonObject state = write_snapshot(ref.snapshot);
        // The state id's own member is present but empty in the text that is hashed, as it is in
        // the text the replay writes.
        state.insert_or_assign("state_id", "");
        // Compares the text before the digests, because a difference in the text shows where it
        // lies while a differing digest does not. A mismatch ends the test here instead of
        // repeating itself in later rounds.
        ASSERT_EQ(replayed_text(events, t, "t"), canonical_json(state)) << "round " << round;
        EXPECT_EQ(outcome.snapshot.signing_message, signing_message) << "round " << round;
        EXPECT_EQ(outcome.snapshot.state_id, compute_state_id(write_snapshot(ref.snapshot))) << "round " << round;

        EXPECT_EQ(outcome.statuses, ref.statuses) << "round " << round;
        EXPECT_EQ(outcome.excluded, ref.excluded) << "round " << round;
        EXPECT_EQ(outcome.verdict, ref.verdict) << "round " << round;
        EXPECT_EQ(outcome.snapshot.active_grants, ref.snapshot.active_grants.size()) << "round " << round;
        EXPECT_EQ(outcome.snapshot.active_policy_versions, ref.snapshot.active_policy_versions.size());
        EXPECT_EQ(outcome.snapshot.active_model_versions, ref.snapshot.active_model_versions.size());
        EXPECT_EQ(outcome.snapshot.decisions_up_to, ref.snapshot.decisions_up_to.size());
        ASSERT_TRUE(outcome.confidence.has_value());
        std::vector<bool> passed;
        // Only the pass flags are compared; notes and score are left to the hand-written tests
        // above.
        for (const ConfidenceCheck& check : outcome.confidence->checks) passed.push_back(check.passed);
        EXPECT_EQ(passed, ref.passed) << "round " << round;

        // Totals over all rounds, used below to show that the comparison had something to compare.
        // Without them a generator that produced mostly empty lists would pass unnoticed.
        lineage_entries += ref.snapshot.loss_lineage_index.size();
        valid += ref.verdict == ReplayVerdict::Valid ? 1 : 0;
    }
    // The generator makes lineages and every kind of verdict often enough.
    EXPECT_GT(lineage_entries, 5000u);
    // Of 1500 rounds, 51 to 1399 must be Valid, so both clean packages and troubled ones stay well
    // represented when the generator is changed.
    EXPECT_GT(valid, 50u);
    EXPECT_LT(valid, 1400u);
}

TEST(VerdictName, IsTheValuesName) {
    // Names each verdict in full text, so a renamed or reordered value shows up here. A new
    // verdict needs its own line.
    EXPECT_EQ(verdict_name(ReplayVerdict::Valid), "Valid");
    EXPECT_EQ(verdict_name(ReplayVerdict::Incomplete), "Incomplete");
    EXPECT_EQ(verdict_name(ReplayVerdict::ProvenanceBroken), "ProvenanceBroken");
    EXPECT_EQ(verdict_name(ReplayVerdict::PolicyMissing), "PolicyMissing");
    EXPECT_EQ(verdict_name(ReplayVerdict::AuthorityConflict), "AuthorityConflict");
    EXPECT_EQ(verdict_name(ReplayVerdict::RevokedChain), "RevokedChain");
}

}  // namespace
}  // namespace vyr

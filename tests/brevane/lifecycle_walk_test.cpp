/*
 * Checks which decisions a replay sequence of authority events covers, first on a table of small
 * hand-made sequences and then on random ones, where walked_cover gives the expected answer for
 * one decision at a time. Both tests go through one helper that hands the decisions over as a
 * pointer list and gets back one bool per decision, in list order. A sequence holds pointers into
 * a vector of events, so the vector has to be complete before the sequence is built. Events at
 * equal times take effect in sequence order, which is why the random events are sorted stably.
 */
#include "brevane/lifecycle_walk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "brevane/plain_cover.hpp"

namespace vyr {
namespace {

// alice holds a1 for "pay" and "sign" from 100 up to (not including) 1000.
AuthEvent grant_a1(std::uint64_t at_ms = 100) {
    // "pay", the default capability of decision_at, stands second in the scope, so a check that
    // looked only at the first entry would fail the covered cases.
    return Grant{.at_ms = at_ms,
                 .authority_id = "a1",
                 .granted_by = "root",
                 .granted_to = "alice",
                 .scope = {"sign", "pay"},
                 .effective_expiry_at_ms = 1000};
}

// The defaults fit grant_a1, so a case spells out only the term it varies. Every decision made
// here has the id "d", so answers can be matched to decisions by position only.
Decision decision_at(std::uint64_t at_ms, std::string actor = "alice", std::string capability = "pay") {
    return {
        .at_ms = at_ms, .decision_id = "d", .actor_principal = std::move(actor), .capability = std::move(capability)};
}

// The list points into the caller's vector, which outlives the call. Answer i belongs to
// decisions[i].
std::vector<bool> covered(const std::vector<Decision>& decisions, const ReplaySequence& sequence) {
    std::vector<const Decision*> list;
    for (const Decision& decision : decisions) list.push_back(&decision);
    return decisions_covered(list, sequence);
}

struct Case {
    const char* name;
    std::vector<AuthEvent> events;  // already in replay order
    Decision decision;
    bool covered;
};

// The rows fix the edges of each term. A grant covers from its own time, 100, up to but not
// including its expiry, 1000. A lifecycle event counts when it is later than the grant and not
// later than the decision: for a decision at 500, a revoke at 100 or 501 changes nothing and one
// at 500 ends the cover. A revoke is final even if a reinstatement follows, while a suspension
// lasts until the next reinstatement.
TEST(DecisionCovered, FollowsTheGrantsTermsAndLifecycle) {
    const Case cases[] = {
        {"inside the grant", {grant_a1()}, decision_at(500), true},
        {"at the grant's own time", {grant_a1()}, decision_at(100), true},
        {"before the grant", {grant_a1()}, decision_at(99), false},
        {"just before expiry", {grant_a1()}, decision_at(999), true},
        {"at expiry", {grant_a1()}, decision_at(1000), false},
        {"another actor", {grant_a1()}, decision_at(500, "bob"), false},
        {"capability out of scope", {grant_a1()}, decision_at(500, "alice", "audit"), false},
        {"empty scope",
         {Grant{.at_ms = 1, .authority_id = "a1", .granted_to = "alice", .effective_expiry_at_ms = 1000}},
         decision_at(500),
         false},
        {"no events", {}, decision_at(500), false},
        {"revoke at the grant's time",
         {grant_a1(), Revoke{.at_ms = 100, .authority_id = "a1"}},
         decision_at(500),
         true},
        {"revoke at the decision's time",
         {grant_a1(), Revoke{.at_ms = 500, .authority_id = "a1"}},
         decision_at(500),
         false},
        {"revoke after the decision", {grant_a1(), Revoke{.at_ms = 501, .authority_id = "a1"}}, decision_at(500), true},
        {"revoke then reinstate",
         {grant_a1(), Revoke{.at_ms = 200, .authority_id = "a1"},
          AuthorityReinstate{.at_ms = 300, .authority_id = "a1"}},
         decision_at(500),
         false},
        {"revoke of another authority",
         {grant_a1(), Revoke{.at_ms = 200, .authority_id = "a2"}},
         decision_at(500),
         true},
        {"expire between", {grant_a1(), AuthorityExpire{.at_ms = 200, .authority_id = "a1"}}, decision_at(500), false},
        {"suspend then reinstate",
         {grant_a1(), AuthoritySuspend{.at_ms = 200, .authority_id = "a1"},
          AuthorityReinstate{.at_ms = 300, .authority_id = "a1"}},
         decision_at(500),
         true},
        {"reinstate then suspend",
         {grant_a1(), AuthorityReinstate{.at_ms = 200, .authority_id = "a1"},
          AuthoritySuspend{.at_ms = 300, .authority_id = "a1"}},
         decision_at(500),
         false},
        {"suspend and reinstate at one time, in that order",
         {grant_a1(), AuthoritySuspend{.at_ms = 300, .authority_id = "a1"},
          AuthorityReinstate{.at_ms = 300, .authority_id = "a1"}},
         decision_at(500),
         true},
        {"reinstate and suspend at one time, in that order",
         {grant_a1(), AuthorityReinstate{.at_ms = 300, .authority_id = "a1"},
          AuthoritySuspend{.at_ms = 300, .authority_id = "a1"}},
         decision_at(500),
         false},
        {"suspend at the grant's time",
         {grant_a1(), AuthoritySuspend{.at_ms = 100, .authority_id = "a1"}},
         decision_at(500),
         true},
        {"challenge resolved as revoked has no effect",
         {grant_a1(), Challenge{.at_ms = 200, .challenge_id = "c", .authority_id = "a1"},
          ChallengeResolved{.at_ms = 300, .challenge_id = "c", .outcome = "revoked"}},
         decision_at(500),
         true},
        // The second Grant of a1 walks only the events after its own time.
        {"a second grant of the same id counts on its own",
         {grant_a1(), Revoke{.at_ms = 200, .authority_id = "a1"}, grant_a1(300)},
         decision_at(500),
         true},
    };
    for (const Case& c : cases) {
        ReplaySequence sequence;
        // The addresses stay valid because c.events is const and does not grow. The name printed
        // on failure tells which row broke.
        for (const AuthEvent& event : c.events) sequence.push_back(&event);
        EXPECT_EQ(covered({c.decision}, sequence), std::vector<bool>{c.covered}) << c.name;
    }
}

TEST(DecisionsCovered, AgreesWithThePlainWalkOnRandomEvents) {
    // Two authorities, principals and capabilities and a few times, so that
    // grants share ids, lifecycle events share times with grants, decisions and
    // each other, and suspensions and reinstatements interleave.
    std::mt19937 random(99);
    // Gives 0 to n - 1. The standard fixes the output of mt19937 for a seed, and taking the
    // remainder directly keeps the rounds the same on every platform, which a standard
    // distribution would not promise.
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const char* names[] = {"a", "b"};
    const char* capabilities[] = {"pay", "sign"};
    std::size_t covered_count = 0;
    std::size_t decision_count = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<AuthEvent> events;
        for (std::uint32_t k = 1 + pick(14); k > 0; --k) {
            // All six values are drawn for each event, whatever its kind, and a braced list draws
            // them from left to right. In turn they are the time (0 to 8), the authority, the
            // principal, the scope's length or the kind within case 5, the choice of expiry, and a
            // short expiry (0 to 9).
            const std::uint32_t draw[] = {pick(9), pick(2), pick(2), pick(3), pick(3), pick(10)};
            const std::string authority = names[draw[1]];
            // Three events in seven are grants. Revokes and expiries come only from case 5, each
            // 1/7 * 1/3 = 1/21 of the events: they end an authority for good, and if frequent they
            // would hide what suspensions and reinstatements do.
            switch (pick(7)) {
                case 0:
                case 1:
                case 2: {
                    TextList scope;
                    // A length of 0 leaves the scope empty, and a length of 2 may name the same
                    // capability twice.
                    for (std::uint32_t c = draw[3]; c > 0; --c) scope.push_back(capabilities[pick(2)]);
                    // One grant in three expires at 0 to 9, which may be at or before its own
                    // time. The others expire at 100, later than any decision drawn below.
                    events.push_back(Grant{.at_ms = draw[0],
                                           .authority_id = authority,
                                           .granted_to = names[draw[2]],
                                           .scope = std::move(scope),
                                           .effective_expiry_at_ms = draw[4] == 0 ? draw[5] : 100});
                    break;
                }
                case 3: events.push_back(AuthoritySuspend{.at_ms = draw[0], .authority_id = authority}); break;
                case 4: events.push_back(AuthorityReinstate{.at_ms = draw[0], .authority_id = authority}); break;
                case 5:
                    if (draw[3] == 0) {
                        events.push_back(Revoke{.at_ms = draw[0], .authority_id = authority});
                    } else if (draw[3] == 1) {
                        events.push_back(AuthorityExpire{.at_ms = draw[0], .authority_id = authority});
                    } else {
                        events.push_back(AuthorityReinstate{.at_ms = draw[0], .authority_id = authority});
                    }
                    break;
                default: events.push_back(Decision{.at_ms = draw[0]}); break;
            }
        }
        // The replay sequence: ascending by time, ties in list order.
        ReplaySequence sequence;
        // Taken only now that events is complete, since push_back may move the elements and leave
        // earlier addresses dangling.
        for (const AuthEvent& event : events) sequence.push_back(&event);
        // The sort has to be stable: a suspension and a reinstatement at the same time leave
        // opposite states depending on which comes last, so swapping them would change the answer.
        std::stable_sort(sequence.begin(), sequence.end(),
                         [](const AuthEvent* a, const AuthEvent* b) { return event_at_ms(*a) < event_at_ms(*b); });
        std::vector<Decision> decisions;
        for (std::uint32_t k = 1 + pick(6); k > 0; --k) {
            // Times run from 0 to 9, one past the latest event, and the decisions are left
            // unsorted, so the answers must come back in list order and not in time order.
            const std::uint32_t draw[] = {pick(10), pick(2), pick(2)};
            decisions.push_back(decision_at(draw[0], names[draw[1]], capabilities[draw[2]]));
        }
        std::vector<bool> expected;
        for (const Decision& decision : decisions) expected.push_back(walked_cover(decision, sequence));
        EXPECT_EQ(covered(decisions, sequence), expected) << "round " << round;
        // Counts the answers of the plain walk, so the bounds below speak about the random data
        // and not about the function under test.
        covered_count += static_cast<std::size_t>(std::count(expected.begin(), expected.end(), true));
        decision_count += expected.size();
    }
    // Both answers are frequent.
    EXPECT_GT(covered_count, decision_count / 5);
    // With 10000 decisions the two bounds ask for 2001 to 7999 covered ones, so a function that
    // gave the same answer to every decision could not agree with the walk.
    EXPECT_LT(covered_count, decision_count * 4 / 5);
}

}  // namespace
}  // namespace vyr

#include "brevane/lifecycle_walk.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

// alice holds a1 for "pay" and "sign" from 100 up to (not including) 1000.
AuthEvent grant_a1(std::uint64_t at_ms = 100) {
    return Grant{.at_ms = at_ms,
                 .authority_id = "a1",
                 .granted_by = "root",
                 .granted_to = "alice",
                 .scope = {"sign", "pay"},
                 .effective_expiry_at_ms = 1000};
}

DecisionRecord decision_at(std::uint64_t at_ms, std::string actor = "alice", std::string capability = "pay") {
    return {.decision_id = "d", .actor_principal = std::move(actor), .capability = std::move(capability),
            .at_ms = at_ms};
}

struct Case {
    const char* name;
    std::vector<AuthEvent> events;  // already in replay order
    DecisionRecord decision;
    bool covered;
};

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
        {"revoke at the grant's time", {grant_a1(), Revoke{.at_ms = 100, .authority_id = "a1"}}, decision_at(500),
         true},
        {"revoke at the decision's time", {grant_a1(), Revoke{.at_ms = 500, .authority_id = "a1"}},
         decision_at(500), false},
        {"revoke after the decision", {grant_a1(), Revoke{.at_ms = 501, .authority_id = "a1"}}, decision_at(500),
         true},
        {"revoke then reinstate",
         {grant_a1(), Revoke{.at_ms = 200, .authority_id = "a1"},
          AuthorityReinstate{.at_ms = 300, .authority_id = "a1"}},
         decision_at(500),
         false},
        {"revoke of another authority", {grant_a1(), Revoke{.at_ms = 200, .authority_id = "a2"}},
         decision_at(500), true},
        {"expire between", {grant_a1(), AuthorityExpire{.at_ms = 200, .authority_id = "a1"}}, decision_at(500),
         false},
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
        {"suspend at the grant's time", {grant_a1(), AuthoritySuspend{.at_ms = 100, .authority_id = "a1"}},
         decision_at(500), true},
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
        for (const AuthEvent& event : c.events) sequence.push_back(&event);
        EXPECT_EQ(decision_covered(c.decision, sequence), c.covered) << c.name;
    }
}

}  // namespace
}  // namespace vyr

/*
 * Runs short event lists through fold_events and checks the AuthorityState that comes out. The
 * local fold helper builds the sequence in exactly the order written, so a test can place a revoke
 * before its grant or let times run backwards. The resulting state points into the event vector:
 * kind_at supplies the expected addresses, and owned copies view-keyed containers into
 * string-keyed ones that can be compared with literals. The vector therefore has to outlive the
 * state.
 */
#include "brevane/fold.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vyr {
namespace {

// Folds the events in the order given (the fold itself does not sort). The
// state refers to the events, which the caller keeps.
AuthorityState fold(const std::vector<AuthEvent>& events) {
    ReplaySequence sequence;
    for (const AuthEvent& event : events) sequence.push_back(&event);
    return fold_events(sequence);
}
// Turns a temporary vector into a compile error, since the returned state would point at events
// destroyed at the end of the expression. This is why the tests bind their events to a named
// vector, even an empty one.
AuthorityState fold(std::vector<AuthEvent>&&) = delete;

// The address of the event at this index as its concrete kind. std::get throws if the event holds
// another kind, so a wrong index in an expectation fails the test instead of comparing unrelated
// pointers.
template <class Kind>
const Kind* kind_at(const std::vector<AuthEvent>& events, std::size_t index) {
    return &std::get<Kind>(events[index]);
}

// The texts of a map's keys and values, or of a set.
template <class Value>
std::map<std::string, Value> owned(const std::map<std::string_view, Value>& map) {
    return {map.begin(), map.end()};
}
// Here the values are views too and must become strings, which the template above would leave as
// they are. For this map type both overloads match equally well, and the non-template one wins.
std::map<std::string, std::string> owned(const std::map<std::string_view, std::string_view>& map) {
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : map) texts.emplace(key, value);
    return texts;
}
std::set<std::string> owned(const std::set<std::string_view>& set) { return {set.begin(), set.end()}; }

// Lists the state's members by hand. A member added to AuthorityState has to be added here as
// well, or the test below will not notice that it was filled.
bool is_empty(const AuthorityState& s) {
    return s.grants.empty() && s.conflicts.empty() && s.revocations.empty() && s.registered_policies.empty() &&
           s.deprecated_policies.empty() && s.open_challenges.empty() && s.policy_versions.empty() &&
           s.model_versions.empty() && s.decisions.empty() && s.loss_events.empty() && s.claim_events.empty() &&
           s.consequences.empty() && s.acquisitions.empty() && s.model_influences.empty() && s.suspensions.empty() &&
           s.expiries.empty() && s.dissolution == nullptr && !s.incomplete;
}

using Revocations = std::map<std::string, std::uint64_t>;

TEST(Fold, NoEventsAndKindsWithoutEffectLeaveTheStateEmpty) {
    const std::vector<AuthEvent> none;
    EXPECT_TRUE(is_empty(fold(none)));
    const std::vector<AuthEvent> without_effect = {
        Delegate{.at_ms = 1, .authority_id = "g1", .delegated_by_agent_id = "a", .delegated_to_agent_id = "b"},
        AgentCreate{.at_ms = 2, .agent_id = "a", .owner_principal = "p"},
        AgentRetire{.at_ms = 3, .agent_id = "a", .retired_by = "p"},
    };
    EXPECT_TRUE(is_empty(fold(without_effect)));
}

// A conflict depends on the id having been granted already, not on time: the second g1 has the
// same time 5 as the first and is still a conflict. The first one in fold order is kept.
TEST(Fold, TheFirstGrantOfAnIdStaysAndEveryLaterOneIsAConflict) {
    const std::vector<AuthEvent> events = {
        Grant{.at_ms = 5,
              .authority_id = "g1",
              .granted_by = "root",
              .granted_to = "alice",
              .scope = {"write", "read"},
              .effective_expiry_at_ms = 900,
              .policy_basis = "p1",
              .signature = "s"},
        Grant{.at_ms = 5, .authority_id = "g1", .granted_by = "x", .granted_to = "y"},
        Grant{.at_ms = 6, .authority_id = "g2", .granted_by = "root", .granted_to = "bob"},
        Grant{.at_ms = 7, .authority_id = "g1", .granted_by = "z", .granted_to = "w"},
        Grant{.at_ms = 8, .authority_id = "g10", .granted_by = "root", .granted_to = "carol"},
    };
    const AuthorityState state = fold(events);
    // By authority_id bytes: g1, g10, g2.
    EXPECT_EQ(state.grants, (std::vector<const Grant*>{kind_at<Grant>(events, 0), kind_at<Grant>(events, 4),
                                                       kind_at<Grant>(events, 2)}));
    // Unlike the grants, conflicts stay in fold order and are not reduced to one per id: both
    // later g1 grants appear.
    EXPECT_EQ(state.conflicts, (std::vector<const Grant*>{kind_at<Grant>(events, 1), kind_at<Grant>(events, 3)}));
    // A repeated grant is reported through conflicts alone and does not mark the state incomplete.
    EXPECT_FALSE(state.incomplete);
}

// What counts is whether the id has been granted when the revoke is folded. The grant that follows
// does not clear the flag, nor does it remove the revocation; it is still added to the grants.
TEST(Fold, RevokeBeforeItsGrantSetsIncompleteAndStaysRecorded) {
    const std::vector<AuthEvent> events = {
        Revoke{.at_ms = 1, .authority_id = "g1", .revoked_by = "root"},
        Grant{.at_ms = 2, .authority_id = "g1", .granted_by = "root", .granted_to = "a"},
    };
    const AuthorityState state = fold(events);
    EXPECT_TRUE(state.incomplete);
    EXPECT_EQ(owned(state.revocations), (Revocations{{"g1", 1}}));
    EXPECT_EQ(state.grants, (std::vector<const Grant*>{kind_at<Grant>(events, 1)}));
}

TEST(Fold, RevokeOfAGrantedIdKeepsCompleteAndTheLaterRevocationSetsTheTime) {
    const std::vector<AuthEvent> events = {
        Grant{.at_ms = 1, .authority_id = "g1", .granted_by = "root", .granted_to = "a"},
        Revoke{.at_ms = 4, .authority_id = "g1"},
        Revoke{.at_ms = 3, .authority_id = "g1"},
    };
    const AuthorityState state = fold(events);
    EXPECT_FALSE(state.incomplete);
    // The last revocation folded wins, not the one with the greatest time: times 4 and then 3
    // leave 3.
    EXPECT_EQ(owned(state.revocations), (Revocations{{"g1", 3}}));
}

// A resolution names only the challenge, so the revoked id has to come from the open challenge it
// closes, while the time is that of the resolution: 9, not the challenge's 1. Other outcomes,
// including a different case or a trailing space, close the challenge without revoking.
TEST(Fold, ChallengeResolvedRevokesOnlyOnTheExactOutcome) {
    struct Case {
        const char* outcome;
        Revocations revocations;
    };
    const Case cases[] = {
        {"revoked", {{"never-granted", 9}}},
        {"Revoked", {}},
        {"revoked ", {}},
        {"upheld", {}},
    };
    for (const Case& c : cases) {
        const std::vector<AuthEvent> events = {
            Challenge{.at_ms = 1, .challenge_id = "c1", .authority_id = "never-granted"},
            ChallengeResolved{.at_ms = 9, .challenge_id = "c1", .outcome = c.outcome},
        };
        const AuthorityState state = fold(events);
        EXPECT_EQ(owned(state.revocations), c.revocations) << c.outcome;
        EXPECT_TRUE(state.open_challenges.empty()) << c.outcome;
        // Revoking an id that was never granted leaves the state complete on this path, in
        // contrast to a Revoke event for such an id.
        EXPECT_FALSE(state.incomplete) << c.outcome;
        EXPECT_TRUE(state.grants.empty()) << c.outcome;
    }
}

TEST(Fold, ResolvingAChallengeThatIsNotOpenSetsIncompleteAndChangesNothingElse) {
    const std::vector<AuthEvent> unknown_events = {
        ChallengeResolved{.at_ms = 1, .challenge_id = "c1", .outcome = "revoked"}};
    const AuthorityState unknown = fold(unknown_events);
    EXPECT_TRUE(unknown.incomplete);
    EXPECT_TRUE(unknown.revocations.empty());

    // The first resolution closes c1, so the second finds nothing open. Its outcome "revoked" then
    // has no effect beyond setting the flag.
    const std::vector<AuthEvent> twice_events = {
        Challenge{.at_ms = 1, .challenge_id = "c1", .authority_id = "g1"},
        ChallengeResolved{.at_ms = 2, .challenge_id = "c1", .outcome = "dismissed"},
        ChallengeResolved{.at_ms = 3, .challenge_id = "c1", .outcome = "revoked"},
    };
    const AuthorityState twice = fold(twice_events);
    EXPECT_TRUE(twice.incomplete);
    EXPECT_TRUE(twice.revocations.empty());
}

// The second challenge overwrites the entry for c1, so resolving it revokes g2 and leaves g1
// alone. c2 is not resolved and must still be open at the end.
TEST(Fold, ARepeatedChallengeReplacesTheChallengedAuthority) {
    const std::vector<AuthEvent> events = {
        Challenge{.at_ms = 1, .challenge_id = "c1", .authority_id = "g1"},
        Challenge{.at_ms = 2, .challenge_id = "c1", .authority_id = "g2"},
        Challenge{.at_ms = 3, .challenge_id = "c2", .authority_id = "g3"},
        ChallengeResolved{.at_ms = 4, .challenge_id = "c1", .outcome = "revoked"},
    };
    const AuthorityState state = fold(events);
    EXPECT_EQ(owned(state.revocations), (Revocations{{"g2", 4}}));
    EXPECT_EQ(owned(state.open_challenges), (std::map<std::string, std::string>{{"c2", "g3"}}));
}

// The two sets are kept apart: deprecating p1 leaves it registered, and a policy can be deprecated
// without having been registered. Registering p1 twice leaves one entry.
TEST(Fold, PoliciesRegisterAndDeprecateIndependently) {
    const std::vector<AuthEvent> events = {
        PolicyRegister{.at_ms = 1, .policy_id = "p1"},
        PolicyRegister{.at_ms = 2, .policy_id = "p1"},
        PolicyDeprecate{.at_ms = 3, .policy_id = "p1"},
        PolicyDeprecate{.at_ms = 4, .policy_id = "never-registered"},
    };
    const AuthorityState state = fold(events);
    EXPECT_EQ(owned(state.registered_policies), (std::set<std::string>{"p1"}));
    EXPECT_EQ(owned(state.deprecated_policies), (std::set<std::string>{"never-registered", "p1"}));
}

// Traced through: g1 is suspended, reinstated and suspended again, so the event at index 2
// remains; g2 is suspended and then reinstated, so it is gone. Reinstating an id that is not
// suspended changes nothing.
TEST(Fold, SuspensionsAreReplacedAndRemovedByReinstatement) {
    const std::vector<AuthEvent> events = {
        AuthoritySuspend{.at_ms = 1, .authority_id = "g1", .suspended_by = "first", .reason = "r1"},
        AuthorityReinstate{.at_ms = 2, .authority_id = "g1"},
        AuthoritySuspend{.at_ms = 3, .authority_id = "g1", .suspended_by = "second", .reason_category = "fraud"},
        AuthorityReinstate{.at_ms = 4, .authority_id = "not-suspended"},
        AuthoritySuspend{.at_ms = 5, .authority_id = "g2", .suspended_by = "x"},
        AuthorityReinstate{.at_ms = 6, .authority_id = "g2"},
    };
    const AuthorityState state = fold(events);
    EXPECT_EQ(owned(state.suspensions),
              (std::map<std::string, const AuthoritySuspend*>{{"g1", kind_at<AuthoritySuspend>(events, 2)}}));
}

// The entry is replaced as a whole, not merged: the state refers to the second event, which sets
// no expiry_type, although the first one did.
TEST(Fold, TheLaterExpiryOfAnIdReplacesTheEarlier) {
    const std::vector<AuthEvent> events = {
        AuthorityExpire{.at_ms = 1, .authority_id = "g1", .expired_by = "a", .expiry_type = "scheduled"},
        AuthorityExpire{.at_ms = 2, .authority_id = "g1", .expired_by = "b"},
    };
    const AuthorityState state = fold(events);
    EXPECT_EQ(owned(state.expiries),
              (std::map<std::string, const AuthorityExpire*>{{"g1", kind_at<AuthorityExpire>(events, 1)}}));
}

// Every record event is taken in, in fold order, whatever it names: a policy
// never registered, decisions and losses that nothing else mentions.
TEST(Fold, RecordEventsAreAppendedInFoldOrder) {
    // The last two events have times 9 and 6, below those before them. Hence decisions come out as
    // 10, 9 and policy versions as 7, 6, which shows that the fold appends without sorting by
    // time.
    const std::vector<AuthEvent> events = {
        PolicyAmend{.at_ms = 7, .policy_id = "never-registered", .new_version = 2},
        ModelRegister{.at_ms = 8, .model_id = "m", .version = 3},
        Decision{.at_ms = 10, .decision_id = "d1"},
        LossEvent{.at_ms = 11, .loss_id = "l1", .triggering_decision_ids = {"d1", "d1"}},
        ClaimEvent{.at_ms = 12, .claim_id = "c1", .loss_event_id = "l9"},
        Consequence{.at_ms = 13, .consequence_id = "q1"},
        EnterpriseAcquisition{.at_ms = 14, .acquisition_id = "a1"},
        ModelInfluenceRecord{.at_ms = 15, .influence_id = "i1"},
        Decision{.at_ms = 9, .decision_id = "d0"},
        PolicyAmend{.at_ms = 6, .policy_id = "p", .new_version = 1},
    };
    const AuthorityState state = fold(events);
    EXPECT_EQ(state.policy_versions,
              (std::vector<const PolicyAmend*>{kind_at<PolicyAmend>(events, 0), kind_at<PolicyAmend>(events, 9)}));
    EXPECT_EQ(state.model_versions, (std::vector<const ModelRegister*>{kind_at<ModelRegister>(events, 1)}));
    EXPECT_EQ(state.decisions,
              (std::vector<const Decision*>{kind_at<Decision>(events, 2), kind_at<Decision>(events, 8)}));
    EXPECT_EQ(state.loss_events, (std::vector<const LossEvent*>{kind_at<LossEvent>(events, 3)}));
    EXPECT_EQ(state.claim_events, (std::vector<const ClaimEvent*>{kind_at<ClaimEvent>(events, 4)}));
    EXPECT_EQ(state.consequences, (std::vector<const Consequence*>{kind_at<Consequence>(events, 5)}));
    EXPECT_EQ(state.acquisitions,
              (std::vector<const EnterpriseAcquisition*>{kind_at<EnterpriseAcquisition>(events, 6)}));
    EXPECT_EQ(state.model_influences,
              (std::vector<const ModelInfluenceRecord*>{kind_at<ModelInfluenceRecord>(events, 7)}));
    // References to unknown things do not count as gaps here: the claim names loss l9, which no
    // event records, and the first amendment names an unregistered policy.
    EXPECT_FALSE(state.incomplete);
}

TEST(Fold, TheLastDissolutionWins) {
    const std::vector<AuthEvent> events = {
        EnterpriseDissolution{.at_ms = 1, .dissolution_id = "first", .successor_in_interest = "s"},
        EnterpriseDissolution{.at_ms = 2, .dissolution_id = "second", .dissolution_reason = "why"},
    };
    // One pointer holds the dissolution, so the second event takes over completely, and the
    // successor named by the first is not carried along. The state itself is a temporary, but the
    // pointer refers to events, which is still alive.
    EXPECT_EQ(fold(events).dissolution, kind_at<EnterpriseDissolution>(events, 1));
}

}  // namespace
}  // namespace vyr

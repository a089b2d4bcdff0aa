#include "brevane/grant_evaluation.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vyr {
namespace {

constexpr std::uint64_t kT = 100;
const std::string kRoot = "root";

GrantRecord grant(std::string by, std::string to, std::uint64_t at_ms) {
    return GrantRecord{.granted_by = std::move(by),
                       .granted_to = std::move(to),
                       .at_ms = at_ms,
                       .effective_expiry_at_ms = 1000};
}

GrantEvaluation evaluate(const AuthorityState& state, const std::set<std::string>& suspended = {},
                         const std::set<std::string>& expired = {}) {
    return evaluate_grants(state, kT, kRoot, suspended, expired);
}

std::vector<AuthorityStatus> statuses(std::initializer_list<std::pair<const char*, bool>> list) {
    std::vector<AuthorityStatus> result;
    for (const auto& [id, active] : list)
        result.push_back(AuthorityStatus{.authority_id = id, .active = active});
    return result;
}

TEST(EvaluateGrants, NoGrantsGiveNothingAndNoFlags) {
    const GrantEvaluation evaluation = evaluate(AuthorityState{});
    EXPECT_TRUE(evaluation.statuses.empty());
    EXPECT_TRUE(evaluation.excluded.empty());
    EXPECT_FALSE(evaluation.policy_missing_found || evaluation.provenance_broken_found ||
                 evaluation.revoked_chain_found);
}

TEST(EvaluateGrants, AGrantByTheRootIsActiveAtTheFirstTest) {
    AuthorityState state;
    state.grants = {{"g1", grant("root", "A", 5)}, {"g0", grant("nobody", "root", 1)}};
    const GrantEvaluation evaluation = evaluate(state);
    EXPECT_EQ(evaluation.statuses, statuses({{"g0", false}, {"g1", true}}));
    EXPECT_EQ(evaluation.excluded, (std::vector<ExcludedAuthority>{{"g0", "provenance_broken"}}));
    EXPECT_TRUE(evaluation.provenance_broken_found);
}

TEST(EvaluateGrants, AParentMustBeGrantedAtOrBeforeTheChild) {
    struct Case {
        std::uint64_t parent_at_ms;
        bool child_active;
    };
    for (const Case c : {Case{4, true}, Case{5, true}, Case{6, false}}) {
        AuthorityState state;
        state.grants = {{"g1", grant("root", "A", c.parent_at_ms)}, {"g2", grant("A", "B", 5)}};
        const GrantEvaluation evaluation = evaluate(state);
        EXPECT_EQ(evaluation.statuses, statuses({{"g1", true}, {"g2", c.child_active}})) << c.parent_at_ms;
        EXPECT_EQ(evaluation.provenance_broken_found, !c.child_active) << c.parent_at_ms;
    }
}

TEST(EvaluateGrants, AParentRevokedByTheChildsTimeIsPassedOverAndOneRevokedLaterBreaksTheChain) {
    struct Case {
        std::uint64_t revoked_at_ms;
        const char* reason;
    };
    for (const Case c : {Case{4, "provenance_broken"}, Case{5, "provenance_broken"}, Case{6, "revoked_chain"},
                         Case{kT, "revoked_chain"}}) {
        AuthorityState state;
        state.grants = {{"g1", grant("root", "A", 1)}, {"g2", grant("A", "B", 5)}};
        state.revocations = {{"g1", c.revoked_at_ms}};
        const GrantEvaluation evaluation = evaluate(state);
        // The revoked parent itself is merely inactive.
        EXPECT_EQ(evaluation.statuses, statuses({{"g1", false}, {"g2", false}})) << c.revoked_at_ms;
        EXPECT_EQ(evaluation.excluded, (std::vector<ExcludedAuthority>{{"g2", c.reason}})) << c.revoked_at_ms;
    }
}

TEST(EvaluateGrants, OfTwoQualifyingParentsTheSmallerIdIsFollowed) {
    struct Case {
        const char* revoked_parent;
        const char* other_parent;
        bool child_active;
    };
    for (const Case c : {Case{"p1", "p2", false}, Case{"p2", "p1", true}}) {
        AuthorityState state;
        state.grants = {{c.revoked_parent, grant("root", "A", 1)},
                        {c.other_parent, grant("root", "A", 1)},
                        {"x", grant("A", "B", 5)}};
        state.revocations = {{c.revoked_parent, 50}};
        const GrantEvaluation evaluation = evaluate(state);
        EXPECT_EQ(evaluation.revoked_chain_found, !c.child_active) << c.revoked_parent;
        EXPECT_EQ(evaluation.statuses.back(), (AuthorityStatus{"x", c.child_active})) << c.revoked_parent;
    }
}

TEST(EvaluateGrants, ASelfGrantSortedBeforeTheRealParentIsACycle) {
    AuthorityState state;
    state.grants = {
        {"a-self", grant("A", "A", 1)}, {"b-real", grant("root", "A", 1)}, {"c", grant("A", "B", 5)}};
    const GrantEvaluation evaluation = evaluate(state);
    EXPECT_EQ(evaluation.statuses, statuses({{"a-self", false}, {"b-real", true}, {"c", false}}));
    EXPECT_EQ(evaluation.excluded,
              (std::vector<ExcludedAuthority>{{"a-self", "provenance_broken"}, {"c", "provenance_broken"}}));
}

// Grants c00 ... c(n-1): c00 is granted by p1 to p0, each c(k) by p(k+1) to
// p(k), and the last one by the root; a walk from c00 makes n root tests.
std::map<std::string, GrantRecord> chain_of(int n) {
    std::map<std::string, GrantRecord> grants;
    const auto name = [](char prefix, int k) {
        char text[8];
        std::snprintf(text, sizeof text, "%c%02d", prefix, k);
        return std::string(text);
    };
    for (int k = 0; k < n; ++k) {
        grants.emplace(name('c', k), grant(k == n - 1 ? kRoot : name('p', k + 1), name('p', k), 1));
    }
    return grants;
}

TEST(TraceGrantorChain, SixtyFourRootTestsAreTheLimit) {
    const std::map<std::string, std::uint64_t> no_revocations;
    const auto chain64 = chain_of(64);
    EXPECT_EQ(trace_grantor_chain(chain64.at("c00"), chain64, no_revocations, kT, kRoot),
              ChainOutcome::Verified);
    const auto chain65 = chain_of(65);
    EXPECT_EQ(trace_grantor_chain(chain65.at("c00"), chain65, no_revocations, kT, kRoot),
              ChainOutcome::Unreachable);
    EXPECT_EQ(trace_grantor_chain(chain65.at("c01"), chain65, no_revocations, kT, kRoot),
              ChainOutcome::Verified);
}

TEST(TraceGrantorChain, ARevocationAfterTDoesNotBreakTheChain) {
    const std::map<std::string, GrantRecord> grants = {{"g1", grant("root", "A", 1)}};
    const GrantRecord child = grant("A", "B", 5);
    EXPECT_EQ(trace_grantor_chain(child, grants, {{"g1", kT + 1}}, kT, kRoot), ChainOutcome::Verified);
    EXPECT_EQ(trace_grantor_chain(child, grants, {{"g1", kT}}, kT, kRoot), ChainOutcome::RevokedAncestor);
}

TEST(EvaluateGrants, PolicyBasisNeedsOnlyMembershipAndComesFirst) {
    AuthorityState state;
    state.grants = {{"deprecated", grant("root", "A", 5)},
                    {"missing", grant("root", "A", 5)},
                    {"registered-later", grant("root", "A", 5)}};
    state.grants["deprecated"].policy_basis = "p-old";
    state.grants["missing"].policy_basis = "p-none";
    state.grants["registered-later"].policy_basis = "p-new";
    state.registered_policies = {"p-old", "p-new"};
    state.deprecated_policies = {"p-old"};
    state.revocations = {{"missing", 10}};
    const GrantEvaluation evaluation = evaluate(state);
    EXPECT_EQ(evaluation.statuses,
              statuses({{"deprecated", true}, {"missing", false}, {"registered-later", true}}));
    EXPECT_EQ(evaluation.excluded, (std::vector<ExcludedAuthority>{{"missing", "policy_missing"}}));
    EXPECT_TRUE(evaluation.policy_missing_found);
    EXPECT_FALSE(evaluation.revoked_chain_found || evaluation.provenance_broken_found);
}

TEST(EvaluateGrants, RevokedExpiredAndSuspendedGrantsAreInactiveButNotExcluded) {
    AuthorityState state;
    state.grants = {{"expires-at-t", grant("root", "A", 5)}, {"expires-after-t", grant("root", "A", 5)},
                    {"expiry-zero", grant("root", "A", 5)},  {"revoked", grant("root", "A", 5)},
                    {"suspended", grant("root", "A", 5)},    {"expired-by-event", grant("root", "A", 5)}};
    state.grants["expires-at-t"].effective_expiry_at_ms = kT;
    state.grants["expires-after-t"].effective_expiry_at_ms = kT + 1;
    state.grants["expiry-zero"].effective_expiry_at_ms = 0;
    state.revocations = {{"revoked", 7}};
    const GrantEvaluation evaluation = evaluate(state, {"suspended"}, {"expired-by-event"});
    EXPECT_EQ(evaluation.statuses, statuses({{"expired-by-event", false},
                                             {"expires-after-t", true},
                                             {"expires-at-t", false},
                                             {"expiry-zero", false},
                                             {"revoked", false},
                                             {"suspended", false}}));
    EXPECT_TRUE(evaluation.excluded.empty());
}

TEST(EvaluateGrants, AnInactiveAncestorStillCarriesItsDescendants) {
    AuthorityState state;
    state.grants = {{"expired", grant("root", "A", 1)},    {"suspended", grant("root", "B", 1)},
                    {"unpolicied", grant("root", "C", 1)}, {"via-a", grant("A", "X", 5)},
                    {"via-b", grant("B", "X", 5)},         {"via-c", grant("C", "X", 5)}};
    state.grants["expired"].effective_expiry_at_ms = 2;
    state.grants["unpolicied"].policy_basis = "p-none";
    const GrantEvaluation evaluation = evaluate(state, {"suspended"}, {});
    EXPECT_EQ(evaluation.statuses, statuses({{"expired", false},
                                             {"suspended", false},
                                             {"unpolicied", false},
                                             {"via-a", true},
                                             {"via-b", true},
                                             {"via-c", true}}));
}

TEST(DetermineVerdict, TakesTheFirstThatHolds) {
    struct Case {
        std::size_t conflicts;
        bool incomplete;
        GrantEvaluation flags;
        ReplayVerdict verdict;
    };
    const Case cases[] = {
        {0, false, {}, ReplayVerdict::Valid},
        {0, true, {}, ReplayVerdict::Incomplete},
        {0, true, {.policy_missing_found = true}, ReplayVerdict::PolicyMissing},
        {0,
         true,
         {.policy_missing_found = true, .provenance_broken_found = true},
         ReplayVerdict::ProvenanceBroken},
        {0,
         false,
         {.provenance_broken_found = true, .revoked_chain_found = true},
         ReplayVerdict::RevokedChain},
        {1,
         true,
         {.policy_missing_found = true, .provenance_broken_found = true, .revoked_chain_found = true},
         ReplayVerdict::AuthorityConflict},
        {2, false, {}, ReplayVerdict::AuthorityConflict},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(determine_verdict(c.conflicts, c.incomplete, c.flags), c.verdict)
            << static_cast<int>(c.verdict);
    }
}

}  // namespace
}  // namespace vyr

/*
 * Checks how grants are judged at a fixed time: evaluate_grants gives a status per grant, reasons
 * for exclusion and three flags, and determine_verdict reduces those flags to one verdict. Beneath
 * this lies the walk from a grant to its grantor's own grant and on towards the root, which
 * link_grantors prepares and trace_grantor_chain follows. Book owns the records and lends them to
 * a state; the walk is also tested directly and compared with a plain scan on random data. Grants
 * are handled in ascending id order throughout, because an index into the list stands for a grant.
 */
#include "brevane/grant_evaluation.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {
namespace {

// The time of evaluation. Grants made by the helper below expire at 1000, well after it, so expiry
// matters only where a test lowers that value.
constexpr std::uint64_t kT = 100;
const std::string kRoot = "root";

// Leaves authority_id unset, because grant_list fills it in from the map key.
Grant grant(std::string by, std::string to, std::uint64_t at_ms) {
    return Grant{
        .at_ms = at_ms, .granted_by = std::move(by), .granted_to = std::move(to), .effective_expiry_at_ms = 1000};
}

using Grants = std::map<std::string, Grant>;
using Revocations = std::map<std::string, std::uint64_t>;

// The grant events by authority_id, which each takes as its own, in that
// order, as the state refers to them.
std::vector<const Grant*> grant_list(Grants& grants) {
    std::vector<const Grant*> list;
    for (auto& [authority_id, event] : grants) {
        // Writes into the map's own records, which is why the map is taken as non-const. Map nodes
        // do not move, so the collected pointers stay valid while their entries exist.
        event.authority_id = authority_id;
        list.push_back(&event);
    }
    return list;
}

// The keys of the result are views of the argument's keys, so the argument must outlive the
// result.
std::map<std::string_view, std::uint64_t> revocation_map(const Revocations& revocations) {
    return {revocations.begin(), revocations.end()};
}

// The state of these grants, revocations and policies; it refers to them.
struct Book {
    Grants grants;
    Revocations revocations;
    std::set<std::string> registered_policies;
    std::set<std::string> deprecated_policies;

    // Builds a new state on each call, so changes made to the maps beforehand are picked up. It
    // cannot be const, since grant_list writes the ids into the grants.
    AuthorityState state() {
        AuthorityState state;
        state.grants = grant_list(grants);
        state.revocations = revocation_map(revocations);
        state.registered_policies = {registered_policies.begin(), registered_policies.end()};
        state.deprecated_policies = {deprecated_policies.begin(), deprecated_policies.end()};
        return state;
    }
};

// Suspended and expired ids reach evaluate_grants as separate arguments, and the state from Book
// carries no such entries. They start out in std::set, so SortedIds receives them ascending and
// without duplicates.
GrantEvaluation evaluate(Book& book, const std::set<std::string>& suspended = {},
                         const std::set<std::string>& expired = {}) {
    return evaluate_grants(book.state(), kT, kRoot, SortedIds(suspended.begin(), suspended.end()),
                           SortedIds(expired.begin(), expired.end()));
}

std::vector<AuthorityStatus> statuses(std::initializer_list<std::pair<const char*, bool>> list) {
    std::vector<AuthorityStatus> result;
    for (const auto& [id, active] : list) {
        result.push_back(AuthorityStatus{.authority_id = id, .active = active});
    }
    return result;
}

TEST(EvaluateGrants, NoGrantsGiveNothingAndNoFlags) {
    Book book;
    const GrantEvaluation evaluation = evaluate(book);
    EXPECT_TRUE(evaluation.statuses.empty());
    EXPECT_TRUE(evaluation.excluded.empty());
    EXPECT_FALSE(evaluation.policy_missing_found || evaluation.provenance_broken_found ||
                 evaluation.revoked_chain_found);
}

TEST(EvaluateGrants, AGrantByTheRootIsActiveAtTheFirstTest) {
    Book state;
    // g1 passes at once because its grantor is the root. Being granted something by "nobody" does
    // not help g0: what counts is who granted it, and no grant to "nobody" exists.
    state.grants = {{"g1", grant("root", "A", 5)}, {"g0", grant("nobody", "root", 1)}};
    const GrantEvaluation evaluation = evaluate(state);
    EXPECT_EQ(evaluation.statuses, statuses({{"g0", false}, {"g1", true}}));
    EXPECT_EQ(evaluation.excluded, (std::vector<ExcludedAuthority>{{"g0", "provenance_broken"}}));
    EXPECT_TRUE(evaluation.provenance_broken_found);
}

// The child has time 5, so a parent at 4 or at exactly 5 qualifies and one at 6 does not. No other
// grant goes to A, so without that parent the chain ends short of the root.
TEST(EvaluateGrants, AParentMustBeGrantedAtOrBeforeTheChild) {
    struct Case {
        std::uint64_t parent_at_ms;
        bool child_active;
    };
    for (const Case c : {Case{4, true}, Case{5, true}, Case{6, false}}) {
        Book state;
        state.grants = {{"g1", grant("root", "A", c.parent_at_ms)}, {"g2", grant("A", "B", 5)}};
        const GrantEvaluation evaluation = evaluate(state);
        EXPECT_EQ(evaluation.statuses, statuses({{"g1", true}, {"g2", c.child_active}})) << c.parent_at_ms;
        EXPECT_EQ(evaluation.provenance_broken_found, !c.child_active) << c.parent_at_ms;
    }
}

// Two times decide. Revoked at 4 or 5, g1 was already void when g2 was granted at 5, so it is no
// candidate and no parent is found. Revoked at 6 or at kT, it was still good at 5 and is chosen,
// but its revocation by kT then breaks the chain.
TEST(EvaluateGrants, AParentRevokedByTheChildsTimeIsPassedOverAndOneRevokedLaterBreaksTheChain) {
    struct Case {
        std::uint64_t revoked_at_ms;
        const char* reason;
    };
    for (const Case c : {Case{4, "provenance_broken"}, Case{5, "provenance_broken"}, Case{6, "revoked_chain"},
                         Case{kT, "revoked_chain"}}) {
        Book state;
        state.grants = {{"g1", grant("root", "A", 1)}, {"g2", grant("A", "B", 5)}};
        state.revocations = {{"g1", c.revoked_at_ms}};
        const GrantEvaluation evaluation = evaluate(state);
        // The revoked parent itself is merely inactive.
        EXPECT_EQ(evaluation.statuses, statuses({{"g1", false}, {"g2", false}})) << c.revoked_at_ms;
        EXPECT_EQ(evaluation.excluded, (std::vector<ExcludedAuthority>{{"g2", c.reason}})) << c.revoked_at_ms;
    }
}

// Both parents qualify at the child's time 5, as the revocation at 50 comes later. If p1 is the
// revoked one, the walk takes it and fails without trying p2; if p2 is revoked, the walk takes p1
// and reaches the root.
TEST(EvaluateGrants, OfTwoQualifyingParentsTheSmallerIdIsFollowed) {
    struct Case {
        const char* revoked_parent;
        const char* other_parent;
        bool child_active;
    };
    for (const Case c : {Case{"p1", "p2", false}, Case{"p2", "p1", true}}) {
        Book state;
        state.grants = {{c.revoked_parent, grant("root", "A", 1)},
                        {c.other_parent, grant("root", "A", 1)},
                        {"x", grant("A", "B", 5)}};
        state.revocations = {{c.revoked_parent, 50}};
        const GrantEvaluation evaluation = evaluate(state);
        EXPECT_EQ(evaluation.revoked_chain_found, !c.child_active) << c.revoked_parent;
        // "x" sorts after both parents, so the last status is the child's.
        EXPECT_EQ(evaluation.statuses.back(), (AuthorityStatus{"x", c.child_active})) << c.revoked_parent;
    }
}

// For c and for a-self, the smallest qualifying grant to A is a-self, which leads back to itself.
// The walk does not fall back on b-real, so both end as provenance_broken, just as if a parent
// were missing, while b-real is verified on its own.
TEST(EvaluateGrants, ASelfGrantSortedBeforeTheRealParentIsACycle) {
    Book state;
    state.grants = {{"a-self", grant("A", "A", 1)}, {"b-real", grant("root", "A", 1)}, {"c", grant("A", "B", 5)}};
    const GrantEvaluation evaluation = evaluate(state);
    EXPECT_EQ(evaluation.statuses, statuses({{"a-self", false}, {"b-real", true}, {"c", false}}));
    EXPECT_EQ(evaluation.excluded,
              (std::vector<ExcludedAuthority>{{"a-self", "provenance_broken"}, {"c", "provenance_broken"}}));
}

// Grants c00 ... c(n-1): c00 is granted by p1 to p0, each c(k) by p(k+1) to
// p(k), and the last one by the root; a walk from c00 makes n root tests.
// A prefix and a number of at least two digits: "c00", "g15", "a10000".
std::string name(char prefix, unsigned k) {
    // Room for the prefix, the ten digits of the largest 32-bit unsigned value and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%c%02u", prefix, k);
    return std::string(text);
}

Grants chain_of(unsigned n) {
    Grants grants;
    for (unsigned k = 0; k < n; ++k) {
        // For n = 3: c00 by p1 to p0, c01 by p2 to p1, c02 by the root to p2. The shared time 1 is
        // enough, since a parent may be as old as its child.
        grants.emplace(name('c', k), grant(k == n - 1 ? kRoot : name('p', k + 1), name('p', k), 1));
    }
    return grants;
}

// The id must be present in the grants. The map is taken by value because grant_list writes into
// it, which lets callers pass const maps.
ChainOutcome trace(Grants grants, const Revocations& revocations, const std::string& authority_id) {
    const auto found = grants.find(authority_id);
    // The position in the map is also the position in grant_list, as both run in ascending id
    // order.
    const std::size_t index = static_cast<std::size_t>(std::distance(grants.begin(), found));
    return trace_grantor_chain(link_grantors(grant_list(grants), revocation_map(revocations), kT, kRoot), index);
}

TEST(TraceGrantorChain, SixtyFourRootTestsAreTheLimit) {
    const Grants chain64 = chain_of(64);
    EXPECT_EQ(trace(chain64, {}, "c00"), ChainOutcome::Verified);
    const Grants chain65 = chain_of(65);
    // Starting at c00, the root's grant c64 would need a 65th test. From c01 the same chain takes
    // 64 and passes.
    EXPECT_EQ(trace(chain65, {}, "c00"), ChainOutcome::Unreachable);
    EXPECT_EQ(trace(chain65, {}, "c01"), ChainOutcome::Verified);
}

// A revocation at 101 is still in the future at the evaluation time 100, whereas one at exactly
// 100 counts.
TEST(TraceGrantorChain, ARevocationAfterTDoesNotBreakTheChain) {
    const Grants grants = {{"g1", grant("root", "A", 1)}, {"g2", grant("A", "B", 5)}};
    EXPECT_EQ(trace(grants, {{"g1", kT + 1}}, "g2"), ChainOutcome::Verified);
    EXPECT_EQ(trace(grants, {{"g1", kT}}, "g2"), ChainOutcome::RevokedAncestor);
}

TEST(TraceGrantorChain, ManyGrantsRevokedBeforeTheChildArePassedOver) {
    // Every grant to A but the last is revoked before the child's time; the
    // last is revoked after it, so the walk finds it and breaks there.
    Grants grants;
    Revocations revocations;
    for (unsigned k = 0; k < 2000; ++k) {
        grants.emplace(name('a', 10000 + k), grant("root", "A", 1));
        // The ids have equally many digits, so a11999 is last in order as well as in the loop.
        // Revocations at 2 precede the children's time 5; the one at 50 lies between 5 and kT.
        revocations.emplace(name('a', 10000 + k), k == 1999 ? 50 : 2);
    }
    for (unsigned k = 0; k < 2000; ++k) grants.emplace(name('b', 10000 + k), grant("A", "B", 5));
    EXPECT_EQ(trace(grants, revocations, "b10000"), ChainOutcome::RevokedAncestor);
    // Now the last grant to A is revoked at the child's own time too, so no candidate is left and
    // the outcome changes from RevokedAncestor to Unreachable.
    revocations["a11999"] = 5;
    EXPECT_EQ(trace(grants, revocations, "b11999"), ChainOutcome::Unreachable);
}

// The walk as a plain scan: each step visits the grants in ascending
// authority_id order from the first one.
ChainOutcome scanned_walk(const Grant& start, const Grants& grants, const Revocations& revocations) {
    const auto revoked_by = [&](const std::string& id, std::uint64_t at_ms) {
        const auto found = revocations.find(id);
        return found != revocations.end() && found->second <= at_ms;
    };
    const Grant* current = &start;
    // Counts the comparisons with the root. The limit below also ends walks that run in a cycle.
    for (int root_tests = 1;; ++root_tests) {
        if (current->granted_by == kRoot) return ChainOutcome::Verified;
        const Grant* parent = nullptr;
        for (const auto& [id, candidate] : grants) {
            // The comparisons use the time of the grant now being looked at, not that of the
            // start, so the bound can only stay or tighten as the walk climbs.
            if (candidate.granted_to == current->granted_by && candidate.at_ms <= current->at_ms &&
                !revoked_by(id, current->at_ms)) {
                // The first candidate that qualifies decides the outcome; a revocation by kT ends
                // the walk even if a later id would have led to the root.
                if (revoked_by(id, kT)) return ChainOutcome::RevokedAncestor;
                parent = &candidate;
                break;
            }
        }
        // After a failed 64th test the walk stops instead of moving on to a 65th.
        if (parent == nullptr || root_tests + 1 == 65) return ChainOutcome::Unreachable;
        current = parent;
    }
}

TEST(TraceGrantorChain, AgreesWithThePlainScanOnRandomGrants) {
    // Few ids, principals and times, so that parents, cycles, equal times and
    // revocations at the very times of grants are frequent.
    std::mt19937 random(20240611);
    // The C++ standard fixes the output of mt19937 for a given seed, and a plain remainder keeps
    // the draws reproducible, which the standard distributions do not promise across libraries.
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const char* principals[] = {"root", "A", "B", "C", ""};
    // Indexed by the outcome's integer value, so it needs a slot for each ChainOutcome.
    int seen[3] = {};
    for (int round = 0; round < 3000; ++round) {
        Grants grants;
        Revocations revocations;
        // Between 1 and 12 draws over 16 ids. A repeated id overwrites the earlier grant, so the
        // map may end up smaller than count.
        const std::uint32_t count = 1 + pick(12);
        for (std::uint32_t k = 0; k < count; ++k) {
            // A braced list draws in order, as function arguments need not.
            const std::uint32_t draw[] = {pick(16), pick(5), pick(5), pick(6)};
            grants.insert_or_assign(name('g', draw[0]), grant(principals[draw[1]], principals[draw[2]], draw[3]));
        }
        for (std::uint32_t k = pick(10); k > 0; --k) {
            // After T, at T, or among the grants' times.
            const std::uint32_t draw[] = {pick(16), pick(5), pick(7)};
            // One draw in five falls after T, one at T and three among the times 0 to 6. Grants
            // have times 0 to 5, so a 6 means revoked after every grant but before T.
            const std::uint64_t choices[] = {kT + 1, kT, draw[2], draw[2], draw[2]};
            revocations.insert_or_assign(name('g', draw[0]), choices[draw[1]]);
        }
        const std::vector<GrantorLink> links =
            link_grantors(grant_list(grants), revocation_map(revocations), kT, kRoot);
        std::size_t index = 0;
        // The map iterates in the order in which grant_list filled the links, so index has to
        // advance once per grant to stay in step.
        for (const auto& [id, record] : grants) {
            const ChainOutcome expected = scanned_walk(record, grants, revocations);
            EXPECT_EQ(trace_grantor_chain(links, index++), expected) << "round " << round << ", grant " << id;
            ++seen[static_cast<int>(expected)];
        }
    }
    // The generator reaches every outcome often.
    for (const int count : seen) EXPECT_GT(count, 500);
}

// A deprecated policy still satisfies the check, because p-old is also registered. The grant
// "missing" is revoked at 10 as well, yet it is reported as policy_missing, so the policy test
// comes before the revocation test.
TEST(EvaluateGrants, PolicyBasisNeedsOnlyMembershipAndComesFirst) {
    Book state;
    state.grants = {{"deprecated", grant("root", "A", 5)},
                    {"missing", grant("root", "A", 5)},
                    {"registered-later", grant("root", "A", 5)}};
    state.grants.at("deprecated").policy_basis = "p-old";
    state.grants.at("missing").policy_basis = "p-none";
    state.grants.at("registered-later").policy_basis = "p-new";
    state.registered_policies = {"p-old", "p-new"};
    state.deprecated_policies = {"p-old"};
    state.revocations = {{"missing", 10}};
    const GrantEvaluation evaluation = evaluate(state);
    EXPECT_EQ(evaluation.statuses, statuses({{"deprecated", true}, {"missing", false}, {"registered-later", true}}));
    EXPECT_EQ(evaluation.excluded, (std::vector<ExcludedAuthority>{{"missing", "policy_missing"}}));
    EXPECT_TRUE(evaluation.policy_missing_found);
    EXPECT_FALSE(evaluation.revoked_chain_found || evaluation.provenance_broken_found);
}

TEST(EvaluateGrants, RevokedExpiredAndSuspendedGrantsAreInactiveButNotExcluded) {
    Book state;
    state.grants = {{"expires-at-t", grant("root", "A", 5)}, {"expires-after-t", grant("root", "A", 5)},
                    {"expiry-zero", grant("root", "A", 5)},  {"revoked", grant("root", "A", 5)},
                    {"suspended", grant("root", "A", 5)},    {"expired-by-event", grant("root", "A", 5)}};
    // Expiry is inclusive: a grant expiring at exactly kT is inactive, one at kT + 1 is active.
    // Zero is treated as a time long past, not as a grant without expiry.
    state.grants.at("expires-at-t").effective_expiry_at_ms = kT;
    state.grants.at("expires-after-t").effective_expiry_at_ms = kT + 1;
    state.grants.at("expiry-zero").effective_expiry_at_ms = 0;
    state.revocations = {{"revoked", 7}};
    const GrantEvaluation evaluation = evaluate(state, {"suspended"}, {"expired-by-event"});
    EXPECT_EQ(evaluation.statuses, statuses({{"expired-by-event", false},
                                             {"expires-after-t", true},
                                             {"expires-at-t", false},
                                             {"expiry-zero", false},
                                             {"revoked", false},
                                             {"suspended", false}}));
    // Their chains reach the root and no policy is missing, so these grants are simply inactive
    // and need no reason.
    EXPECT_TRUE(evaluation.excluded.empty());
}

// The walk up the chain looks at who granted what, when, and at revocations. Expiry, suspension or
// a missing policy on a parent affects that parent's own status and not its children: "expired"
// ended at 2, before via-a was granted at 5, and via-a is still active.
TEST(EvaluateGrants, AnInactiveAncestorStillCarriesItsDescendants) {
    Book state;
    state.grants = {{"expired", grant("root", "A", 1)},    {"suspended", grant("root", "B", 1)},
                    {"unpolicied", grant("root", "C", 1)}, {"via-a", grant("A", "X", 5)},
                    {"via-b", grant("B", "X", 5)},         {"via-c", grant("C", "X", 5)}};
    state.grants.at("expired").effective_expiry_at_ms = 2;
    state.grants.at("unpolicied").policy_basis = "p-none";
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
    // From strongest to weakest: conflicts, revoked chain, broken provenance, missing policy,
    // incomplete, and Valid if none holds. The cases set weaker conditions alongside stronger ones
    // to fix this order, and one conflict weighs the same as two.
    const Case cases[] = {
        {0, false, {}, ReplayVerdict::Valid},
        {0, true, {}, ReplayVerdict::Incomplete},
        {0, true, {.policy_missing_found = true}, ReplayVerdict::PolicyMissing},
        {0, true, {.policy_missing_found = true, .provenance_broken_found = true}, ReplayVerdict::ProvenanceBroken},
        {0, false, {.provenance_broken_found = true, .revoked_chain_found = true}, ReplayVerdict::RevokedChain},
        {1,
         true,
         {.policy_missing_found = true, .provenance_broken_found = true, .revoked_chain_found = true},
         ReplayVerdict::AuthorityConflict},
        {2, false, {}, ReplayVerdict::AuthorityConflict},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(determine_verdict(c.conflicts, c.incomplete, c.flags), c.verdict) << static_cast<int>(c.verdict);
    }
}

}  // namespace
}  // namespace vyr

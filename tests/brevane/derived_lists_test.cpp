/*
 * Feeds small hand-written maps and lists to the five collector functions and compares each result
 * as a whole, so order counts as much as membership. The functions that take a time get a cut-off,
 * and entries lying exactly on it must stay. Expected suspensions, expiries and grants are
 * addresses of the objects passed in, so a result has to refer to those very objects rather than
 * to equal copies.
 */
#include "brevane/derived_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyr {
namespace {

TEST(CollectActiveSuspensions, ListsEntriesAtOrBeforeTInKeyOrder) {
    const AuthoritySuspend b{.at_ms = 10, .authority_id = "b", .suspended_by = "root", .reason = "audit"};
    // With the cut-off at 10, b at exactly 10 stays and c at 11 is dropped.
    const AuthoritySuspend a{.at_ms = 3, .authority_id = "a", .suspended_by = "ops"};
    const AuthoritySuspend c{.at_ms = 11, .authority_id = "c", .suspended_by = "ops"};
    const std::map<std::string_view, const AuthoritySuspend*> suspensions{{"b", &b}, {"a", &a}, {"c", &c}};
    EXPECT_EQ(collect_active_suspensions(suspensions, 10), (std::vector<const AuthoritySuspend*>{&a, &b}));
    EXPECT_TRUE(collect_active_suspensions({}, 10).empty());
}

TEST(CollectExpiredAuthorities, ListsEntriesAtOrBeforeTInKeyOrder) {
    const AuthorityExpire z{.at_ms = 7, .authority_id = "z", .expired_by = "clock", .expiry_type = "ttl"};
    const AuthorityExpire late{.at_ms = 8, .authority_id = "late", .expired_by = "clock"};
    // Keys compare by byte value, so "Z" precedes "z". The cut-off 7 keeps z at exactly 7 and
    // drops late at 8.
    const AuthorityExpire upper{.at_ms = 0, .authority_id = "Z", .expired_by = "ops"};
    const std::map<std::string_view, const AuthorityExpire*> expiries{{"z", &z}, {"late", &late}, {"Z", &upper}};
    EXPECT_EQ(collect_expired_authorities(expiries, 7), (std::vector<const AuthorityExpire*>{&upper, &z}));
}

// a1 is active through its second status, a2 is inactive, a3 is active. A
// status whose id has no grant gives nothing.
const Grant kA1{.authority_id = "a1", .granted_by = "root", .granted_to = "p", .scope = {"write", "read"}};
const Grant kA2{.authority_id = "a2", .granted_by = "root", .granted_to = "q", .scope = {"read"}};
const Grant kA3{.authority_id = "a3", .granted_by = "p", .granted_to = "p"};
const std::vector<const Grant*> kGrants{&kA1, &kA2, &kA3};
const std::vector<AuthorityStatus> kStatuses{
    {.authority_id = "a1", .active = false}, {.authority_id = "a2", .active = false},
    {.authority_id = "a1", .active = true},  {.authority_id = "a3", .active = true},
    {.authority_id = "zz", .active = true},
};

TEST(CollectActiveGrants, OneEntryPerGrantWithAnActiveStatusInAuthorityOrder) {
    EXPECT_EQ(collect_active_grants(kGrants, kStatuses), (std::vector<const Grant*>{&kA1, &kA3}));
    // A grant without any status does not count as active, and statuses alone produce no entries.
    EXPECT_TRUE(collect_active_grants(kGrants, {}).empty());
    EXPECT_TRUE(collect_active_grants({}, kStatuses).empty());
}

TEST(CollectActiveRevocations, ListsRevocationsAtOrBeforeTEvenWithoutAGrant) {
    // "ghost" sorts before "r1"; r1 at exactly 10 is kept and r2 at 11 is not.
    const std::map<std::string_view, std::uint64_t> revocations{{"r2", 11}, {"ghost", 5}, {"r1", 10}};
    const std::vector<Revocation> listed = collect_active_revocations(revocations, 10);
    // A wrong size must end the test here, because the checks below index the vector.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].authority_id, "ghost");
    EXPECT_EQ(listed[0].revoked_at_ms, 5u);
    EXPECT_EQ(listed[1].authority_id, "r1");
    EXPECT_EQ(listed[1].revoked_at_ms, 10u);
}

TEST(CollectActivePolicies, LeavesOutEveryDeprecatedId) {
    // "ab" falls between "a" and "c". Deprecating an id that is absent from the first set has no
    // effect.
    EXPECT_EQ(collect_active_policies({"c", "a", "b", "ab"}, {"b", "never-registered"}),
              (std::vector<std::string_view>{"a", "ab", "c"}));
    EXPECT_TRUE(collect_active_policies({}, {"a"}).empty());
}

}  // namespace
}  // namespace vyr

#include "brevane/derived_lists.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

TEST(CollectActiveSuspensions, ListsEntriesAtOrBeforeTInKeyOrderWithTheirFields) {
    const std::map<std::string, SuspensionRecord> suspensions{
        {"b", {.suspended_by = "root", .reason = "audit", .suspended_at_ms = 10, .reason_category = "risk"}},
        {"a", {.suspended_by = "ops", .suspended_at_ms = 3}},
        {"c", {.suspended_by = "ops", .suspended_at_ms = 11}},
    };
    const std::vector<ActiveSuspension> expected{
        {.authority_id = "a", .suspended_at_ms = 3, .suspended_by = "ops"},
        {.authority_id = "b",
         .suspended_at_ms = 10,
         .suspended_by = "root",
         .reason = "audit",
         .reason_category = "risk"},
    };
    EXPECT_EQ(collect_active_suspensions(suspensions, 10), expected);
    EXPECT_TRUE(collect_active_suspensions({}, 10).empty());
}

TEST(CollectExpiredAuthorities, ListsEntriesAtOrBeforeTInKeyOrderWithTheirFields) {
    const std::map<std::string, ExpiryRecord> expiries{
        {"z", {.expired_by = "clock", .expired_at_ms = 7, .expiry_type = "ttl"}},
        {"late", {.expired_by = "clock", .expired_at_ms = 8}},
        {"Z", {.expired_by = "ops", .expired_at_ms = 0}},
    };
    const std::vector<ExpiredAuthority> expected{
        {.authority_id = "Z", .expired_at_ms = 0, .expired_by = "ops"},
        {.authority_id = "z", .expired_at_ms = 7, .expired_by = "clock", .expiry_type = "ttl"},
    };
    EXPECT_EQ(collect_expired_authorities(expiries, 7), expected);
}

// a1 is active through its second status, a2 is inactive, a3 is active; p holds
// two active grants. A status whose id has no grant gives nothing.
const std::map<std::string, GrantRecord> kGrants{
    {"a1", {.granted_by = "root", .granted_to = "p", .scope = {"write", "read"}, .effective_expiry_at_ms = 90}},
    {"a2", {.granted_by = "root", .granted_to = "q", .scope = {"read"}, .effective_expiry_at_ms = 91}},
    {"a3", {.granted_by = "p", .granted_to = "p", .scope = {}, .effective_expiry_at_ms = 92}},
};
const std::vector<AuthorityStatus> kStatuses{
    {.authority_id = "a1", .active = false},
    {.authority_id = "a2", .active = false},
    {.authority_id = "a1", .active = true},
    {.authority_id = "a3", .active = true},
    {.authority_id = "zz", .active = true},
};

TEST(CollectPrincipalsWithAuthority, OneEntryPerGrantWithAnActiveStatus) {
    const std::vector<PrincipalAuthority> expected{
        {.principal_id = "p", .authority_id = "a1", .effective_scope = {"write", "read"}},
        {.principal_id = "p", .authority_id = "a3", .effective_scope = {}},
    };
    EXPECT_EQ(collect_principals_with_authority(kGrants, kStatuses), expected);
    EXPECT_TRUE(collect_principals_with_authority(kGrants, {}).empty());
}

TEST(CollectActiveGrants, OneEntryPerGrantWithAnActiveStatus) {
    const std::vector<ActiveGrant> expected{
        {.authority_id = "a1", .granted_by = "root", .granted_to = "p", .effective_expiry_at_ms = 90},
        {.authority_id = "a3", .granted_by = "p", .granted_to = "p", .effective_expiry_at_ms = 92},
    };
    EXPECT_EQ(collect_active_grants(kGrants, kStatuses), expected);
}

TEST(CollectActiveRevocations, ListsRevocationsAtOrBeforeTEvenWithoutAGrant) {
    const std::map<std::string, std::uint64_t> revocations{{"r2", 11}, {"ghost", 5}, {"r1", 10}};
    const std::vector<ActiveRevocation> expected{
        {.authority_id = "ghost", .revoked_at_ms = 5},
        {.authority_id = "r1", .revoked_at_ms = 10},
    };
    EXPECT_EQ(collect_active_revocations(revocations, 10), expected);
}

TEST(CollectActivePolicies, LeavesOutEveryDeprecatedId) {
    EXPECT_EQ(collect_active_policies({"c", "a", "b", "ab"}, {"b", "never-registered"}),
              (TextList{"a", "ab", "c"}));
    EXPECT_TRUE(collect_active_policies({}, {"a"}).empty());
}

}  // namespace
}  // namespace vyr

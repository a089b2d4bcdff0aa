#include "brevane/derived_lists.hpp"

#include <string_view>

namespace vyr {
namespace {

// The ids with an active status. An inactive status with the same id does not
// hide an active one: any active status counts, as in a scan of every status.
std::set<std::string_view> active_ids(const std::vector<AuthorityStatus>& statuses) {
    std::set<std::string_view> ids;
    for (const AuthorityStatus& status : statuses) {
        if (status.active) ids.insert(status.authority_id);
    }
    return ids;
}

}  // namespace

std::vector<ActiveSuspension> collect_active_suspensions(
    const std::map<std::string, SuspensionRecord>& suspensions, std::uint64_t target_t_ms) {
    std::vector<ActiveSuspension> list;
    for (const auto& [authority_id, record] : suspensions) {
        if (record.suspended_at_ms > target_t_ms) continue;
        list.push_back({.authority_id = authority_id,
                        .suspended_at_ms = record.suspended_at_ms,
                        .suspended_by = record.suspended_by,
                        .reason = record.reason,
                        .reason_category = record.reason_category});
    }
    return list;
}

std::vector<ExpiredAuthority> collect_expired_authorities(
    const std::map<std::string, ExpiryRecord>& expiries, std::uint64_t target_t_ms) {
    std::vector<ExpiredAuthority> list;
    for (const auto& [authority_id, record] : expiries) {
        if (record.expired_at_ms > target_t_ms) continue;
        list.push_back({.authority_id = authority_id,
                        .expired_at_ms = record.expired_at_ms,
                        .expired_by = record.expired_by,
                        .expiry_type = record.expiry_type});
    }
    return list;
}

std::vector<PrincipalAuthority> collect_principals_with_authority(
    const std::map<std::string, GrantRecord>& grants, const std::vector<AuthorityStatus>& statuses) {
    const std::set<std::string_view> active = active_ids(statuses);
    std::vector<PrincipalAuthority> list;
    // At most one entry per active id; growth would leave up to half of a large list spare.
    list.reserve(active.size());
    for (const auto& [authority_id, grant] : grants) {
        if (!active.contains(authority_id)) continue;
        list.push_back({.principal_id = grant.granted_to,
                        .authority_id = authority_id,
                        .effective_scope = grant.scope});
    }
    return list;
}

std::vector<ActiveGrant> collect_active_grants(const std::map<std::string, GrantRecord>& grants,
                                               const std::vector<AuthorityStatus>& statuses) {
    const std::set<std::string_view> active = active_ids(statuses);
    std::vector<ActiveGrant> list;
    // At most one entry per active id; growth would leave up to half of a large list spare.
    list.reserve(active.size());
    for (const auto& [authority_id, grant] : grants) {
        if (!active.contains(authority_id)) continue;
        list.push_back({.authority_id = authority_id,
                        .granted_by = grant.granted_by,
                        .granted_to = grant.granted_to,
                        .effective_expiry_at_ms = grant.effective_expiry_at_ms});
    }
    return list;
}

std::vector<ActiveRevocation> collect_active_revocations(
    const std::map<std::string, std::uint64_t>& revocations, std::uint64_t target_t_ms) {
    std::vector<ActiveRevocation> list;
    for (const auto& [authority_id, revoked_at_ms] : revocations) {
        if (revoked_at_ms > target_t_ms) continue;
        list.push_back({.authority_id = authority_id, .revoked_at_ms = revoked_at_ms});
    }
    return list;
}

// Deprecation has no time: an id deprecated once stays out, even if registered again.
TextList collect_active_policies(const std::set<std::string>& registered_policies,
                                 const std::set<std::string>& deprecated_policies) {
    TextList list;
    for (const std::string& policy_id : registered_policies) {
        if (deprecated_policies.contains(policy_id)) continue;
        list.push_back(policy_id);
    }
    return list;
}

}  // namespace vyr

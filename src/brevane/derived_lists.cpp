#include "brevane/derived_lists.hpp"

#include <algorithm>
#include <functional>

#include "brevane/orderings.hpp"

namespace vyr {
namespace {

// The ids with an active status, ascending. An inactive status with the same
// id does not hide an active one: any active status counts, as in a scan of
// every status.
std::vector<std::string_view> active_ids(const std::vector<AuthorityStatus>& statuses) {
    std::vector<std::string_view> ids;
    for (const AuthorityStatus& status : statuses) {
        if (status.active) ids.push_back(status.authority_id);
    }
    // The evaluation gives them in authority_id order already.
    sort_stably(ids, std::less<>());
    return ids;
}

// The entries of a map whose value passes `keep`.
template <class Value, class Keep>
std::vector<Value> values_where(const std::map<std::string_view, Value>& map, Keep keep) {
    std::vector<Value> list;
    for (const auto& [key, value] : map) {
        if (keep(value)) list.push_back(value);
    }
    return list;
}

}  // namespace

std::vector<const AuthoritySuspend*> collect_active_suspensions(
    const std::map<std::string_view, const AuthoritySuspend*>& suspensions, std::uint64_t target_t_ms) {
    return values_where(suspensions, [target_t_ms](const AuthoritySuspend* e) { return e->at_ms <= target_t_ms; });
}

std::vector<const AuthorityExpire*> collect_expired_authorities(
    const std::map<std::string_view, const AuthorityExpire*>& expiries, std::uint64_t target_t_ms) {
    return values_where(expiries, [target_t_ms](const AuthorityExpire* e) { return e->at_ms <= target_t_ms; });
}

std::vector<const Grant*> collect_active_grants(const std::vector<const Grant*>& grants,
                                                const std::vector<AuthorityStatus>& statuses) {
    const std::vector<std::string_view> active = active_ids(statuses);
    std::vector<const Grant*> list;
    // At most one entry per active id; growth would leave up to half of a large list spare.
    list.reserve(active.size());
    auto next_active = active.begin();
    for (const Grant* grant : grants) {
        next_active = std::lower_bound(next_active, active.end(), std::string_view(grant->authority_id));
        if (next_active != active.end() && *next_active == grant->authority_id) list.push_back(grant);
    }
    return list;
}

std::vector<Revocation> collect_active_revocations(const std::map<std::string_view, std::uint64_t>& revocations,
                                                   std::uint64_t target_t_ms) {
    std::vector<Revocation> list;
    for (const auto& [authority_id, revoked_at_ms] : revocations) {
        if (revoked_at_ms <= target_t_ms) {
            list.push_back({.authority_id = authority_id, .revoked_at_ms = revoked_at_ms});
        }
    }
    return list;
}

// Deprecation has no time: an id deprecated once stays out, even if registered again.
std::vector<std::string_view> collect_active_policies(const std::set<std::string_view>& registered_policies,
                                                      const std::set<std::string_view>& deprecated_policies) {
    std::vector<std::string_view> list;
    for (const std::string_view policy_id : registered_policies) {
        if (!deprecated_policies.contains(policy_id)) list.push_back(policy_id);
    }
    return list;
}

}  // namespace vyr

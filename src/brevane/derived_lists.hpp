#pragma once
// The snapshot lists that the replay derives from the fold's state and the
// grant statuses, each in its snapshot order: the maps and sets they come from
// are ordered by the same keys. Each refers to the events of the state.

#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "brevane/evaluation_records.hpp"
#include "brevane/replay_snapshot.hpp"
#include "brevane/replay_state.hpp"

namespace vyr {

std::vector<const AuthoritySuspend*> collect_active_suspensions(
    const std::map<std::string_view, const AuthoritySuspend*>& suspensions, std::uint64_t target_t_ms);
std::vector<const AuthorityExpire*> collect_expired_authorities(
    const std::map<std::string_view, const AuthorityExpire*>& expiries, std::uint64_t target_t_ms);
// The grants with an active status, in authority_id order, as `grants` holds them.
std::vector<const Grant*> collect_active_grants(const std::vector<const Grant*>& grants,
                                                const std::vector<AuthorityStatus>& statuses);
std::vector<Revocation> collect_active_revocations(const std::map<std::string_view, std::uint64_t>& revocations,
                                                   std::uint64_t target_t_ms);
std::vector<std::string_view> collect_active_policies(const std::set<std::string_view>& registered_policies,
                                                      const std::set<std::string_view>& deprecated_policies);

}  // namespace vyr

#pragma once
// The snapshot lists that the replay derives from the fold's state and the
// grant statuses. Each returns its list in production order; the replay then
// puts it in its snapshot order.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brevane/astate.hpp"
#include "brevane/astate_replay.hpp"
#include "brevane/replay_state.hpp"

namespace vyr {

std::vector<ActiveSuspension> collect_active_suspensions(
    const std::map<std::string, SuspensionRecord>& suspensions, std::uint64_t target_t_ms);
std::vector<ExpiredAuthority> collect_expired_authorities(
    const std::map<std::string, ExpiryRecord>& expiries, std::uint64_t target_t_ms);
std::vector<PrincipalAuthority> collect_principals_with_authority(
    const std::map<std::string, GrantRecord>& grants, const std::vector<AuthorityStatus>& statuses);
std::vector<ActiveGrant> collect_active_grants(const std::map<std::string, GrantRecord>& grants,
                                               const std::vector<AuthorityStatus>& statuses);
std::vector<ActiveRevocation> collect_active_revocations(
    const std::map<std::string, std::uint64_t>& revocations, std::uint64_t target_t_ms);
TextList collect_active_policies(const std::set<std::string>& registered_policies,
                                 const std::set<std::string>& deprecated_policies);

// `decisions` (and the other record lists) already in their snapshot order.
// The two indexes come grouped by their leading key, decision_id or loss_id,
// in ascending order; records that share one in list order.
std::vector<ResponsibilityEntry> build_responsibility_index(const std::vector<DecisionRecord>& decisions);
std::vector<LossLineageEntry> build_loss_lineage_index(
    const std::vector<LossEventRecord>& loss_events, const std::vector<ClaimEventRecord>& claim_events,
    const std::vector<DecisionRecord>& decisions, const std::map<std::string, GrantRecord>& grants);

}  // namespace vyr

#pragma once
// Grant evaluation, the grantor chain walk and the verdict.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brevane/astate_replay.hpp"
#include "brevane/replay_state.hpp"

namespace vyr {

enum class ChainOutcome { Verified, Unreachable, RevokedAncestor };

struct GrantEvaluation {
    std::vector<AuthorityStatus> statuses;
    std::vector<ExcludedAuthority> excluded;
    bool policy_missing_found = false;
    bool provenance_broken_found = false;
    bool revoked_chain_found = false;
};

// `suspended_ids` and `expired_ids` are the authority ids of the active
// suspensions and of the expired authorities.
GrantEvaluation evaluate_grants(const AuthorityState& state, std::uint64_t target_t_ms,
                                const std::string& tenant_root_principal,
                                const std::set<std::string>& suspended_ids,
                                const std::set<std::string>& expired_ids);

ChainOutcome trace_grantor_chain(const GrantRecord& grant,
                                 const std::map<std::string, GrantRecord>& grants,
                                 const std::map<std::string, std::uint64_t>& revocations,
                                 std::uint64_t target_t_ms, const std::string& tenant_root_principal);

ReplayVerdict determine_verdict(std::size_t conflict_count, bool incomplete,
                                const GrantEvaluation& evaluation);

}  // namespace vyr

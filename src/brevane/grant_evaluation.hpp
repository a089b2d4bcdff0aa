#pragma once
// Grant evaluation, the grantor chain walk and the verdict.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "brevane/evaluation_records.hpp"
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

// One step of every chain walk, found once per grant: whether the grant's
// grantor is the tenant root, the first grant (in ascending authority_id
// order) that qualifies as its parent, and whether the grant itself is
// revoked at or before T.
struct GrantorLink {
    static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);
    bool granted_by_root = false;
    std::size_t parent = kNoParent;  // an index into the links
    bool revoked_by_t = false;
};

// The links of all grants, in the order of `grants`.
std::vector<GrantorLink> link_grantors(const std::vector<const Grant*>& grants,
                                       const std::map<std::string_view, std::uint64_t>& revocations,
                                       std::uint64_t target_t_ms, const std::string& tenant_root_principal);

// The outcome of the walk that starts at the grant with index `grant`.
ChainOutcome trace_grantor_chain(const std::vector<GrantorLink>& links, std::size_t grant);

// Authority ids in ascending byte order.
using SortedIds = std::vector<std::string_view>;

// `suspended_ids` and `expired_ids` are the authority ids of the active
// suspensions and of the expired authorities.
GrantEvaluation evaluate_grants(const AuthorityState& state, std::uint64_t target_t_ms,
                                const std::string& tenant_root_principal, const SortedIds& suspended_ids,
                                const SortedIds& expired_ids);

ReplayVerdict determine_verdict(std::size_t conflict_count, bool incomplete, const GrantEvaluation& evaluation);

}  // namespace vyr

#pragma once
// The replay: rebuilds a tenant's authority state at T from its events.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"
#include "brevane/astate.hpp"
#include "brevane/confidence.hpp"

namespace vyr {

struct AuthorityStatus {
    std::string authority_id;
    bool active = false;
    bool operator==(const AuthorityStatus&) const = default;
};

struct ExcludedAuthority {
    std::string authority_id;
    std::string reason;  // "policy_missing", "provenance_broken" or "revoked_chain"
    bool operator==(const ExcludedAuthority&) const = default;
};

enum class ReplayVerdict {
    Valid,
    Incomplete,
    ProvenanceBroken,
    PolicyMissing,
    AuthorityConflict,
    RevokedChain,
};

std::string_view verdict_name(ReplayVerdict verdict);

struct ReplayOutcome {
    AuthorityStateSnapshot snapshot;
    std::vector<AuthorityStatus> statuses;    // one per grant, ascending authority_id
    std::vector<ExcludedAuthority> excluded;  // same order
    std::optional<Confidence> confidence;     // always present once returned
    ReplayVerdict verdict = ReplayVerdict::Valid;
};

// Reads `events` in place (file order) and never fails.
ReplayOutcome replay_authority_state(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms,
                                     std::string tenant_id, std::string tenant_root_principal);

}  // namespace vyr

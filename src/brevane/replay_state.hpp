#pragma once
// The fold's state: private to one call of the replay.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "auth_events/event.hpp"
#include "brevane/astate.hpp"

namespace vyr {

// The events at or before T, ascending by at_ms, ties in events-file order.
// Refers to the caller's events; never copies them.
using ReplaySequence = std::vector<const AuthEvent*>;

struct GrantRecord {
    std::string granted_by;
    std::string granted_to;
    TextList scope;
    OptText policy_basis;
    std::uint64_t at_ms = 0;
    std::uint64_t effective_expiry_at_ms = 0;
};

struct SuspensionRecord {
    std::string suspended_by;
    OptText reason;
    std::uint64_t suspended_at_ms = 0;
    OptText reason_category;
};

struct ExpiryRecord {
    std::string expired_by;
    std::uint64_t expired_at_ms = 0;
    OptText expiry_type;
};

// Maps and sets are ordered by the bytes of their keys.
struct AuthorityState {
    std::map<std::string, GrantRecord> grants;
    std::vector<std::string> conflicts;
    std::map<std::string, std::uint64_t> revocations;
    std::set<std::string> registered_policies;
    std::set<std::string> deprecated_policies;
    std::map<std::string, std::string> open_challenges;
    std::vector<PolicyVersion> policy_versions;
    std::vector<ModelVersion> model_versions;
    std::vector<DecisionRecord> decisions;
    std::vector<LossEventRecord> loss_events;
    std::vector<ClaimEventRecord> claim_events;
    std::vector<ConsequenceRecord> consequences;
    std::vector<AcquisitionRecord> acquisitions;
    std::vector<ModelInfluence> model_influences;
    std::map<std::string, SuspensionRecord> suspensions;
    std::map<std::string, ExpiryRecord> expiries;
    std::optional<DissolutionRecord> dissolution;
    bool incomplete = false;
};

}  // namespace vyr

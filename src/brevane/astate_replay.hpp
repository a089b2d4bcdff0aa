#pragma once
// The replay: rebuilds a tenant's authority state at T from its events.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"
#include "brevane/confidence.hpp"
#include "brevane/evaluation_records.hpp"
#include "brevane/sha3.hpp"

namespace vyr {

// What the outcome keeps of the finished snapshot: its two digests and the
// lengths of the lists that the report gives. The snapshot's lists are
// written into the digests' texts as the replay makes them, straight from the
// events, and are not kept: their records would copy the events, and the
// loss lineage can grow with the square of the input.
struct SnapshotSummary {
    std::string state_id;
    std::string signing_message;
    std::size_t active_grants = 0;
    std::size_t active_policy_versions = 0;
    std::size_t active_model_versions = 0;
    std::size_t decisions_up_to = 0;
};

// Refers to no event.
struct ReplayOutcome {
    SnapshotSummary snapshot;
    std::vector<AuthorityStatus> statuses;    // one per grant, ascending authority_id
    std::vector<ExcludedAuthority> excluded;  // same order
    std::optional<Confidence> confidence;     // always present once returned
    ReplayVerdict verdict = ReplayVerdict::Valid;
};

// Reads `events` in place (file order) and never fails.
ReplayOutcome replay_authority_state(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms,
                                     std::string tenant_id, std::string tenant_root_principal);

// Hands `sink`, in pieces, the canonical text whose SHA3-256 is the state_id
// of replay_authority_state with the same arguments: the whole snapshot, its
// signing message included and its state_id empty.
void write_state_id_text(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms, std::string tenant_id,
                         const std::string& tenant_root_principal, const ByteSink& sink);

}  // namespace vyr

#pragma once
// Whether each decision was made while some grant of its actor stood.

#include <vector>

#include "auth_events/event.hpp"
#include "brevane/replay_state.hpp"

namespace vyr {

// For each decision, in order: true when a Grant event of `sequence` names the
// decision's actor, holds its capability in scope, spans its time (from the
// grant's at_ms, up to but not including effective_expiry_at_ms) and is still
// standing at it: not revoked or expired since the grant, and not left
// suspended.
std::vector<bool> decisions_covered(const std::vector<const Decision*>& decisions, const ReplaySequence& sequence);

}  // namespace vyr

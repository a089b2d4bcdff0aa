#pragma once
// Which events take part in a replay, and in what order.

#include <cstdint>
#include <vector>

#include "auth_events/event.hpp"
#include "brevane/replay_state.hpp"

namespace vyr {

// The events with at_ms <= T, ascending by at_ms alone; equal times keep
// their order in `events`. The result points into `events`.
ReplaySequence select_events(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms);

}  // namespace vyr

#pragma once
// The fold: applies the replay sequence, event by event, to an empty state.

#include "brevane/replay_state.hpp"

namespace vyr {

// The state after every event of `sequence`, in sequence order. Never fails;
// references that lead nowhere only set `incomplete` or are accepted.
AuthorityState fold_events(const ReplaySequence& sequence);

}  // namespace vyr

#include "brevane/event_selection.hpp"

#include <algorithm>

namespace vyr {

ReplaySequence select_events(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms) {
    ReplaySequence sequence;
    sequence.reserve(events.size());
    for (const AuthEvent& event : events) {
        if (event_at_ms(event) <= target_t_ms) sequence.push_back(&event);
    }
    const auto earlier = [](const AuthEvent* a, const AuthEvent* b) { return event_at_ms(*a) < event_at_ms(*b); };
    // Exports usually come in time order already.
    if (!std::is_sorted(sequence.begin(), sequence.end(), earlier)) {
        std::stable_sort(sequence.begin(), sequence.end(), earlier);
    }
    return sequence;
}

}  // namespace vyr

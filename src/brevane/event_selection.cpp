#include "brevane/event_selection.hpp"

#include "brevane/orderings.hpp"

namespace vyr {

ReplaySequence select_events(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms) {
    ReplaySequence sequence;
    sequence.reserve(events.size());
    for (const AuthEvent& event : events) {
        if (event_at_ms(event) <= target_t_ms) sequence.push_back(&event);
    }
    // Exports usually come in time order already.
    sort_stably(sequence, [](const AuthEvent* a, const AuthEvent* b) { return event_at_ms(*a) < event_at_ms(*b); });
    return sequence;
}

}  // namespace vyr

#include "brevane/event_selection.hpp"

#include <cstdint>
#include <utility>

#include "brevane/orderings.hpp"

namespace vyr {

ReplaySequence select_events(const std::vector<AuthEvent>& events, std::uint64_t target_t_ms) {
    // Each event's time is read once: reading it goes through the variant.
    std::vector<std::pair<std::uint64_t, const AuthEvent*>> timed;
    timed.reserve(events.size());
    for (const AuthEvent& event : events) {
        const std::uint64_t at_ms = event_at_ms(event);
        if (at_ms <= target_t_ms) timed.emplace_back(at_ms, &event);
    }
    const auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Exports usually come in time order already.
    sort_stably(timed, earlier);
    ReplaySequence sequence;
    sequence.reserve(timed.size());
    for (const auto& [at_ms, event] : timed) sequence.push_back(event);
    return sequence;
}

}  // namespace vyr

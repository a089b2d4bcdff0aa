#pragma once
// The responsibility index: up to seven entries per decision, made when the
// index is written instead of being held.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"

namespace vyr {

// One entry of the index; its texts are those of a decision.
struct ResponsibilityEntryView {
    std::string_view decision_id;
    std::string_view principal;
    std::string_view responsibility_type;
    std::uint64_t at_ms = 0;
    std::optional<std::string_view> delegated_from;
};

// The decisions whose responsibility chain gives entries, by ascending
// decision_id and, among those that share one, in the order of the decisions
// given.
struct ResponsibilityIndex {
    std::vector<const Decision*> chained;
};

// `decisions` in their snapshot order, or already by decision_id as well.
ResponsibilityIndex build_responsibility_index(const std::vector<const Decision*>& decisions);

// Hands `entry` each entry of the index, in its snapshot order.
void visit_responsibility_index(const ResponsibilityIndex& index,
                                const std::function<void(const ResponsibilityEntryView&)>& entry);

}  // namespace vyr

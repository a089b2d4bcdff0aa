#pragma once
// The replay's six confidence checks and their weighted score.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "brevane/replay_snapshot.hpp"
#include "brevane/replay_state.hpp"

namespace vyr {

struct ConfidenceCheck {
    std::string name;
    bool passed = false;
    std::string severity;  // "Critical", "Warning" or "Info"
    std::string note;
    bool operator==(const ConfidenceCheck&) const = default;
};

struct Confidence {
    std::uint32_t score = 0;
    std::vector<ConfidenceCheck> checks;  // always the six, in their fixed order
    bool operator==(const Confidence&) const = default;
};

// "Critical" weighs 3, "Warning" 2, any other text 1.
std::uint32_t severity_weight(const std::string& severity);

// Reads the snapshot's decisions and version lists, in their snapshot order.
Confidence compute_confidence(const ReplaySnapshot& snapshot, std::size_t excluded_count,
                              const ReplaySequence& sequence);

}  // namespace vyr

#pragma once
// Records nested inside ModelInfluenceRecord and Decision events.

#include <cstdint>
#include <optional>
#include <string>

namespace vyr {

struct FeatureAttribution {
    std::string feature_name;
    std::string value;
    double weight = 0.0;

    bool operator==(const FeatureAttribution&) const = default;
};

struct CounterfactualProbe {
    std::string feature_name;
    std::string alternative_value;
    double resulting_score = 0.0;
    bool would_have_changed_outcome = false;

    bool operator==(const CounterfactualProbe&) const = default;
};

struct ResponsibilityChain {
    std::optional<std::string> actor;
    std::optional<std::string> supervisor;
    std::optional<std::string> policy_owner;
    std::optional<std::string> model_owner;
    std::optional<std::string> approving_authority;
    std::optional<std::string> asset_owner;
    std::optional<std::string> delegated_from;
    std::uint64_t responsibility_timestamp_ms = 0;

    bool operator==(const ResponsibilityChain&) const = default;
};

}  // namespace vyr

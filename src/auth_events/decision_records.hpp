#pragma once
// Records nested inside ModelInfluenceRecord and Decision events.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "auth_events/texts.hpp"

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
    OptText actor;
    OptText supervisor;
    OptText policy_owner;
    OptText model_owner;
    OptText approving_authority;
    OptText asset_owner;
    OptText delegated_from;
    std::uint64_t responsibility_timestamp_ms = 0;

    bool operator==(const ResponsibilityChain&) const = default;
};

// One of a chain's seven optional texts: its JSON key, its member, and the
// responsibility that the principal it names bears.
struct ChainField {
    std::string_view key;
    OptText ResponsibilityChain::*field;
    std::string_view responsibility_type;
};

// The seven in declaration order, the order in which a chain's texts are
// read, written and visited.
inline constexpr std::array<ChainField, 7> kChainFields{{
    {"actor", &ResponsibilityChain::actor, "EXECUTION"},
    {"supervisor", &ResponsibilityChain::supervisor, "SUPERVISION"},
    {"policy_owner", &ResponsibilityChain::policy_owner, "POLICY"},
    {"model_owner", &ResponsibilityChain::model_owner, "MODEL"},
    {"approving_authority", &ResponsibilityChain::approving_authority, "APPROVAL"},
    {"asset_owner", &ResponsibilityChain::asset_owner, "ASSET"},
    {"delegated_from", &ResponsibilityChain::delegated_from, "OVERSIGHT"},
}};

}  // namespace vyr

#pragma once
// A responsibility chain's fields with their responsibility types, in the
// order in which the responsibility index and the loss lineage visit them.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "auth_events/decision_records.hpp"

namespace vyr {

struct ChainField {
    std::optional<std::string> ResponsibilityChain::*field;
    std::string_view responsibility_type;
};

inline constexpr std::array<ChainField, 7> kChainFields{{
    {&ResponsibilityChain::actor, "EXECUTION"},
    {&ResponsibilityChain::supervisor, "SUPERVISION"},
    {&ResponsibilityChain::policy_owner, "POLICY"},
    {&ResponsibilityChain::model_owner, "MODEL"},
    {&ResponsibilityChain::approving_authority, "APPROVAL"},
    {&ResponsibilityChain::asset_owner, "ASSET"},
    {&ResponsibilityChain::delegated_from, "OVERSIGHT"},
}};

// The same fields by ascending responsibility type, the order of each
// decision's entries in the responsibility index.
inline constexpr std::array<ChainField, 7> kChainFieldsByType = [] {
    std::array<ChainField, 7> fields = kChainFields;
    std::sort(fields.begin(), fields.end(),
              [](const ChainField& a, const ChainField& b) { return a.responsibility_type < b.responsibility_type; });
    return fields;
}();

}  // namespace vyr

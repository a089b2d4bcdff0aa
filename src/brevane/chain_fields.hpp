#pragma once
// A responsibility chain's fields with their responsibility types, in the
// order in which the responsibility index and the loss lineage visit them.

#include <array>
#include <cstddef>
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

// How many of the chain's fields are present.
inline std::size_t present_chain_fields(const ResponsibilityChain& chain) {
    std::size_t count = 0;
    for (const ChainField& chain_field : kChainFields) {
        if (chain.*chain_field.field) ++count;
    }
    return count;
}

}  // namespace vyr

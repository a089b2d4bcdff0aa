#pragma once
// A responsibility chain's fields by ascending responsibility type, the order
// of each decision's entries in the responsibility index.

#include <algorithm>
#include <array>

#include "auth_events/decision_records.hpp"

namespace vyr {

inline constexpr std::array<ChainField, 7> kChainFieldsByType = [] {
    std::array<ChainField, 7> fields = kChainFields;
    std::sort(fields.begin(), fields.end(),
              [](const ChainField& a, const ChainField& b) { return a.responsibility_type < b.responsibility_type; });
    return fields;
}();

}  // namespace vyr

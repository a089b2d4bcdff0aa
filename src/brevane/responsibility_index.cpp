#include "brevane/responsibility_index.hpp"

#include <algorithm>
#include <cstddef>
#include <span>

#include "brevane/chain_fields.hpp"
#include "brevane/orderings.hpp"

namespace vyr {
namespace {

ResponsibilityEntryView entry_of(const Decision& decision, const ChainField& field) {
    const ResponsibilityChain& chain = *decision.responsibility_chain;
    const std::string_view principal = *(chain.*field.field);
    return {.decision_id = decision.decision_id,
            .principal = principal,
            .responsibility_type = field.responsibility_type,
            // The chain's own time, not the decision's.
            .at_ms = chain.responsibility_timestamp_ms,
            .delegated_from = field.field == &ResponsibilityChain::delegated_from
                                  ? std::optional<std::string_view>(principal)
                                  : std::nullopt};
}

// The entries of decisions that share one decision_id: by responsibility type,
// then by principal, equal ones in the order of the decisions. One decision
// has at most one entry of each type, so its entries need no sorting.
void visit_group(std::span<const Decision* const> group, std::vector<ResponsibilityEntryView>& of_type,
                 const std::function<void(const ResponsibilityEntryView&)>& entry) {
    for (const ChainField& field : kChainFieldsByType) {
        if (group.size() == 1) {
            if ((*group[0]->responsibility_chain).*field.field) entry(entry_of(*group[0], field));
            continue;
        }
        of_type.clear();
        for (const Decision* decision : group) {
            if ((*decision->responsibility_chain).*field.field) of_type.push_back(entry_of(*decision, field));
        }
        std::stable_sort(of_type.begin(), of_type.end(),
                         [](const auto& a, const auto& b) { return a.principal < b.principal; });
        for (const ResponsibilityEntryView& view : of_type) entry(view);
    }
}

// A chain with no field present gives no entry.
bool gives_entries(const Decision& decision) {
    if (!decision.responsibility_chain) return false;
    const ResponsibilityChain& chain = *decision.responsibility_chain;
    return std::any_of(kChainFields.begin(), kChainFields.end(),
                       [&chain](const ChainField& field) { return (chain.*field.field).has_value(); });
}

}  // namespace

// Decisions that share an id each give their own entries.
ResponsibilityIndex build_responsibility_index(const std::vector<const Decision*>& decisions) {
    ResponsibilityIndex index;
    for (const Decision* decision : decisions) {
        if (gives_entries(*decision)) index.chained.push_back(decision);
    }
    order_by_text(index.chained, [](const Decision* d) -> const std::string& { return d->decision_id; });
    return index;
}

void visit_responsibility_index(const ResponsibilityIndex& index,
                                const std::function<void(const ResponsibilityEntryView&)>& entry) {
    const std::vector<const Decision*>& chained = index.chained;
    std::vector<ResponsibilityEntryView> of_type;
    // The decisions come by id, not as they lie in memory: each one and its
    // chain are fetched a few decisions ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < std::min(kAhead, chained.size()); ++i) __builtin_prefetch(chained[i]);
    for (std::size_t first = 0; first < chained.size();) {
        if (first + kAhead < chained.size()) __builtin_prefetch(chained[first + kAhead]);
        if (first + kAhead / 2 < chained.size()) {
            __builtin_prefetch(&*chained[first + kAhead / 2]->responsibility_chain);
        }
        std::size_t end = first + 1;
        while (end < chained.size() && chained[end]->decision_id == chained[first]->decision_id) ++end;
        visit_group(std::span(chained).subspan(first, end - first), of_type, entry);
        first = end;
    }
}

}  // namespace vyr

#include <cstddef>
#include <string>
#include <vector>

#include "brevane/chain_fields.hpp"
#include "brevane/derived_lists.hpp"
#include "brevane/orderings.hpp"

namespace vyr {
namespace {

// The index is among the largest lists of a snapshot: it is sized exactly.
std::size_t count_present_fields(const std::vector<const DecisionRecord*>& decisions) {
    std::size_t count = 0;
    for (const DecisionRecord* decision : decisions) count += present_chain_fields(*decision->responsibility_chain);
    return count;
}

// The decisions that have a chain, by ascending decision_id and, among those
// that share one, in list order.
std::vector<const DecisionRecord*> chained_decisions_by_id(const std::vector<DecisionRecord>& decisions) {
    std::vector<const DecisionRecord*> chained;
    for (const DecisionRecord& decision : decisions) {
        if (decision.responsibility_chain) chained.push_back(&decision);
    }
    order_by_text(chained, &DecisionRecord::decision_id);
    return chained;
}

}  // namespace

// Decisions that share an id each give their own entries.
std::vector<ResponsibilityEntry> build_responsibility_index(const std::vector<DecisionRecord>& decisions) {
    const std::vector<const DecisionRecord*> chained = chained_decisions_by_id(decisions);
    std::vector<ResponsibilityEntry> index;
    index.reserve(count_present_fields(chained));
    for (const DecisionRecord* decision_at : chained) {
        const DecisionRecord& decision = *decision_at;
        const ResponsibilityChain& chain = *decision.responsibility_chain;
        for (const ChainField& chain_field : kChainFields) {
            const OptText& principal = chain.*chain_field.field;
            if (!principal) continue;
            ResponsibilityEntry entry{.decision_id = decision.decision_id,
                                      .principal = *principal,
                                      .responsibility_type = std::string(chain_field.responsibility_type),
                                      // The chain's own time, not the decision's.
                                      .at_ms = chain.responsibility_timestamp_ms};
            if (chain_field.field == &ResponsibilityChain::delegated_from) entry.delegated_from = *principal;
            index.push_back(std::move(entry));
        }
    }
    return index;
}

}  // namespace vyr

#pragma once
// Writers of the records nested inside ModelInfluenceRecord and Decision
// events into a JSON object value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/decision_records.hpp"
#include "auth_events/json_value.hpp"
#include "auth_events/json_writing.hpp"

namespace vyr {

// Each sets its one key of `object`.
void write_feature_attribution(JsonObject& object, const std::vector<FeatureAttribution>& list);
void write_counterfactual_probes(JsonObject& object, const std::vector<CounterfactualProbe>& list);
void write_responsibility_chain(JsonObject& object, const ResponsibilityChain& chain);

// Hands `out` (an ObjectBuilder or a canonical text writer) the members of
// the chain's object: the timestamp and each text that is present.
template <class ObjectWriter>
void write_responsibility_chain_members(ObjectWriter& out, const ResponsibilityChain& chain) {
    out.value("responsibility_timestamp_ms", JsonValue(chain.responsibility_timestamp_ms));
    for (const ChainField& text : kChainFields) text_if_present(out, text.key, chain.*text.field);
}

}  // namespace vyr

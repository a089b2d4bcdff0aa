/*
 * Builds the JSON object values of the records nested in events. The two list writers turn each
 * record into a small object, in list order, while the chain writer leaves the choice of members
 * to the template in the header.
 */
#include "auth_events/decision_records_writer.hpp"

#include <utility>

#include "auth_events/json_writing.hpp"

namespace vyr {

// An empty list still writes its key, with an empty array, and a value already under that key is
// replaced.
void write_feature_attribution(JsonObject& object, const std::vector<FeatureAttribution>& list) {
    JsonArray array;
    array.reserve(list.size());
    for (const FeatureAttribution& item : list) {
        array.emplace_back(JsonObject{
            {"feature_name", item.feature_name},
            {"value", item.value},
            {"weight", float_value(item.weight)},
        });
    }
    object.insert_or_assign("feature_attribution", std::move(array));
}

void write_counterfactual_probes(JsonObject& object, const std::vector<CounterfactualProbe>& list) {
    JsonArray array;
    array.reserve(list.size());
    for (const CounterfactualProbe& item : list) {
        array.emplace_back(JsonObject{
            {"feature_name", item.feature_name},
            {"alternative_value", item.alternative_value},
            {"resulting_score", float_value(item.resulting_score)},
            {"would_have_changed_outcome", item.would_have_changed_outcome},
        });
    }
    object.insert_or_assign("counterfactual_probes", std::move(array));
}

// Timestamp and texts gather in a local builder first, whose finished object is then moved in
// under one key.
void write_responsibility_chain(JsonObject& object, const ResponsibilityChain& chain) {
    ObjectBuilder written;
    write_responsibility_chain_members(written, chain);
    object.insert_or_assign("responsibility_chain", std::move(written.built));
}

}  // namespace vyr

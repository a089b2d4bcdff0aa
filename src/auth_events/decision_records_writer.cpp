#include <string_view>

#include "auth_events/decision_records.hpp"
#include "auth_events/json_writing.hpp"

namespace vyr {

namespace {

struct ChainTextField {
    std::string_view key;
    std::optional<std::string> ResponsibilityChain::*field;
};

// The seven optional texts of a chain under their JSON keys.
constexpr ChainTextField kChainTextFields[] = {
    {"actor", &ResponsibilityChain::actor},
    {"supervisor", &ResponsibilityChain::supervisor},
    {"policy_owner", &ResponsibilityChain::policy_owner},
    {"model_owner", &ResponsibilityChain::model_owner},
    {"approving_authority", &ResponsibilityChain::approving_authority},
    {"asset_owner", &ResponsibilityChain::asset_owner},
    {"delegated_from", &ResponsibilityChain::delegated_from},
};

}  // namespace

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

void write_responsibility_chain(JsonObject& object, const ResponsibilityChain& chain) {
    JsonObject written{
        {"responsibility_timestamp_ms", chain.responsibility_timestamp_ms},
    };
    for (const ChainTextField& text : kChainTextFields) {
        set_if_present(written, text.key, chain.*text.field);
    }
    object.insert_or_assign("responsibility_chain", std::move(written));
}

}  // namespace vyr

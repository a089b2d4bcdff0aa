#pragma once
// Records nested inside ModelInfluenceRecord and Decision events: their
// readers (straight from the text) and their writers into a JSON object value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/json_reader.hpp"
#include "auth_events/json_value.hpp"
#include "auth_events/json_writing.hpp"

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

// Readers, each of one value whole: errors other than syntax errors carry no
// position; the enclosing array's reader places them.
Status read_feature_attributions(JsonReader& reader, std::vector<FeatureAttribution>& out);
Status read_counterfactual_probes(JsonReader& reader, std::vector<CounterfactualProbe>& out);
// Called for any value but null (the event reader turns null into no chain).
Status read_responsibility_chain(JsonReader& reader, ResponsibilityChain& out);

// Writers: each sets its one key of `object`.
void write_feature_attribution(JsonObject& object, const std::vector<FeatureAttribution>& list);
void write_counterfactual_probes(JsonObject& object, const std::vector<CounterfactualProbe>& list);
void write_responsibility_chain(JsonObject& object, const ResponsibilityChain& chain);

struct ChainTextField {
    std::string_view key;
    std::optional<std::string> ResponsibilityChain::*field;
};

// The seven optional texts of a chain under their JSON keys.
inline constexpr ChainTextField kChainTextFields[] = {
    {"actor", &ResponsibilityChain::actor},
    {"supervisor", &ResponsibilityChain::supervisor},
    {"policy_owner", &ResponsibilityChain::policy_owner},
    {"model_owner", &ResponsibilityChain::model_owner},
    {"approving_authority", &ResponsibilityChain::approving_authority},
    {"asset_owner", &ResponsibilityChain::asset_owner},
    {"delegated_from", &ResponsibilityChain::delegated_from},
};

// Hands `out` (an ObjectBuilder or a canonical text writer) the members of
// the chain's object: the timestamp and each text that is present.
template <class ObjectWriter>
void write_responsibility_chain_members(ObjectWriter& out, const ResponsibilityChain& chain) {
    out.value("responsibility_timestamp_ms", JsonValue(chain.responsibility_timestamp_ms));
    for (const ChainTextField& text : kChainTextFields) {
        text_if_present(out, text.key, chain.*text.field);
    }
}

}  // namespace vyr

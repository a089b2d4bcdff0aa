// The nested records' field tables and readers.
#include "auth_events/decision_records_reader.hpp"

#include <vector>

#include "auth_events/record_reading.hpp"
#include "auth_events/value_rules.hpp"

namespace vyr {

namespace {

using enum Presence;

using FA = FeatureAttribution;
constexpr FieldDescriptor<FA> kFeatureAttributionFields[] = {
    field<&FA::feature_name, read_text>("feature_name", required),
    field<&FA::value, read_text>("value", required),
    field<&FA::weight, read_f64>("weight", required),
};
constexpr RecordLayout kFeatureAttributionLayout{RecordNaming::structure, "FeatureAttribution",
                                                 kFeatureAttributionFields};

using CP = CounterfactualProbe;
constexpr FieldDescriptor<CP> kCounterfactualProbeFields[] = {
    field<&CP::feature_name, read_text>("feature_name", required),
    field<&CP::alternative_value, read_text>("alternative_value", required),
    field<&CP::resulting_score, read_f64>("resulting_score", required),
    field<&CP::would_have_changed_outcome, read_bool>("would_have_changed_outcome", required),
};
constexpr RecordLayout kCounterfactualProbeLayout{RecordNaming::structure, "CounterfactualProbe",
                                                  kCounterfactualProbeFields};

// The seven texts may be absent or null, also by ending the array form early,
// so a short chain array always fails at the timestamp, the eighth field.
using RC = ResponsibilityChain;
constexpr FieldDescriptor<RC> kResponsibilityChainFields[] = {
    field<&RC::actor, read_optional_text>("actor", optional),
    field<&RC::supervisor, read_optional_text>("supervisor", optional),
    field<&RC::policy_owner, read_optional_text>("policy_owner", optional),
    field<&RC::model_owner, read_optional_text>("model_owner", optional),
    field<&RC::approving_authority, read_optional_text>("approving_authority", optional),
    field<&RC::asset_owner, read_optional_text>("asset_owner", optional),
    field<&RC::delegated_from, read_optional_text>("delegated_from", optional),
    field<&RC::responsibility_timestamp_ms, read_u64>("responsibility_timestamp_ms", required),
};
constexpr RecordLayout kResponsibilityChainLayout{RecordNaming::structure, "ResponsibilityChain",
                                                  kResponsibilityChainFields};

Status read_feature_attribution(JsonReader& reader, FeatureAttribution& out) {
    return read_record<RecordErrors::after_value>(reader, kFeatureAttributionLayout, out);
}

Status read_counterfactual_probe(JsonReader& reader, CounterfactualProbe& out) {
    return read_record<RecordErrors::after_value>(reader, kCounterfactualProbeLayout, out);
}

}  // namespace

Status read_feature_attributions(JsonReader& reader, std::vector<FeatureAttribution>& out) {
    return read_list(reader, out, read_feature_attribution);
}

Status read_counterfactual_probes(JsonReader& reader, std::vector<CounterfactualProbe>& out) {
    return read_list(reader, out, read_counterfactual_probe);
}

Status read_responsibility_chain(JsonReader& reader, ResponsibilityChain& out) {
    return read_record<RecordErrors::after_value>(reader, kResponsibilityChainLayout, out);
}

}  // namespace vyr

#include <string_view>
#include <variant>
#include <vector>

#include "auth_events/buffered_record.hpp"
#include "auth_events/decision_records.hpp"

namespace vyr {

namespace {

using enum Presence;

using FA = FeatureAttribution;
constexpr FieldDescriptor<FA> kFeatureAttributionFields[] = {
    field<&FA::feature_name, to_text>("feature_name", required),
    field<&FA::value, to_text>("value", required),
    field<&FA::weight, to_f64>("weight", required),
};
constexpr RecordLayout<FA> kFeatureAttributionLayout{kFeatureAttributionFields,
                                                     "struct FeatureAttribution with 3 elements"};
constexpr std::string_view kFeatureAttributionExpectation = "struct FeatureAttribution";

using CP = CounterfactualProbe;
constexpr FieldDescriptor<CP> kCounterfactualProbeFields[] = {
    field<&CP::feature_name, to_text>("feature_name", required),
    field<&CP::alternative_value, to_text>("alternative_value", required),
    field<&CP::resulting_score, to_f64>("resulting_score", required),
    field<&CP::would_have_changed_outcome, to_bool>("would_have_changed_outcome", required),
};
constexpr RecordLayout<CP> kCounterfactualProbeLayout{kCounterfactualProbeFields,
                                                      "struct CounterfactualProbe with 4 elements"};
constexpr std::string_view kCounterfactualProbeExpectation = "struct CounterfactualProbe";

// The seven texts may be absent or null, also by ending the array form early,
// so a short chain array always fails at the timestamp, the eighth field.
using RC = ResponsibilityChain;
constexpr FieldDescriptor<RC> kResponsibilityChainFields[] = {
    field<&RC::actor, to_optional_text>("actor", optional),
    field<&RC::supervisor, to_optional_text>("supervisor", optional),
    field<&RC::policy_owner, to_optional_text>("policy_owner", optional),
    field<&RC::model_owner, to_optional_text>("model_owner", optional),
    field<&RC::approving_authority, to_optional_text>("approving_authority", optional),
    field<&RC::asset_owner, to_optional_text>("asset_owner", optional),
    field<&RC::delegated_from, to_optional_text>("delegated_from", optional),
    field<&RC::responsibility_timestamp_ms, to_u64>("responsibility_timestamp_ms", required),
};
constexpr RecordLayout<RC> kResponsibilityChainLayout{kResponsibilityChainFields,
                                                      "struct ResponsibilityChain with 8 elements"};
constexpr std::string_view kResponsibilityChainExpectation = "struct ResponsibilityChain";

// An array of records; the first element that fails ends the read.
template <class Record>
Result<std::vector<Record>> read_record_list(const BufferedValue& value,
                                             const RecordLayout<Record>& layout,
                                             std::string_view expectation) {
    const auto* elements = std::get_if<BufferedArray>(&value.data);
    if (elements == nullptr) return invalid_type(value, kExpectedSequence);
    std::vector<Record> records;
    records.reserve(elements->size());
    for (const BufferedValue& element : *elements) {
        Result<Record> record = read_record(element, layout, expectation);
        if (!record.ok()) return std::move(record.error());
        records.push_back(std::move(record.value()));
    }
    return records;
}

}  // namespace

Result<std::vector<FeatureAttribution>> read_feature_attributions(const BufferedValue& value) {
    return read_record_list(value, kFeatureAttributionLayout, kFeatureAttributionExpectation);
}

Result<std::vector<CounterfactualProbe>> read_counterfactual_probes(const BufferedValue& value) {
    return read_record_list(value, kCounterfactualProbeLayout, kCounterfactualProbeExpectation);
}

Result<ResponsibilityChain> read_responsibility_chain(const BufferedValue& value) {
    return read_record(value, kResponsibilityChainLayout, kResponsibilityChainExpectation);
}

}  // namespace vyr

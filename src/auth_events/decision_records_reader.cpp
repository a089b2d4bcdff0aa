// The nested records' field tables and readers.
#include "auth_events/decision_records_reader.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "auth_events/record_reading.hpp"
#include "auth_events/value_rules.hpp"

namespace vyr {

namespace {

using enum Presence;

using FA = FeatureAttribution;
// The order of the entries is the order of the elements in the array form, so moving one changes
// which element fills which member.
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

// The seven texts of the chain's field table, then the timestamp. The texts
// may be absent or null, also by ending the array form early, so a short
// chain array always fails at the timestamp, the eighth field.
using RC = ResponsibilityChain;
// Expands to one descriptor for each entry of kChainFields, actor to delegated_from, and then the
// timestamp: 7 + 1 = 8. A pack is used because field takes the member pointer as a template
// argument, which a loop variable cannot supply. A text added to kChainFields is picked up here
// and the timestamp stays last.
template <std::size_t... Text>
constexpr std::array<FieldDescriptor<RC>, sizeof...(Text) + 1> chain_reading_fields(std::index_sequence<Text...>) {
    // The outer braces are for std::array, the inner ones for the array it holds.
    return {{field<kChainFields[Text].field, read_optional_text>(kChainFields[Text].key, optional)...,
             field<&RC::responsibility_timestamp_ms, read_u64>("responsibility_timestamp_ms", required)}};
}
// The sequence is 0 to 6, and its values become the indexes into kChainFields.
constexpr auto kResponsibilityChainFields = chain_reading_fields(std::make_index_sequence<kChainFields.size()>());
// The record type is spelled out because the fields are a std::array here; the two layouts above
// deduce theirs from built-in arrays.
constexpr RecordLayout<RC> kResponsibilityChainLayout{RecordNaming::structure, "ResponsibilityChain",
                                                      kResponsibilityChainFields};

// Binds the layout, which leaves the reader and out parameters that read_list's element reader has
// here.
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

// Takes a single record rather than a list, so it calls read_record directly and hands its status
// back unchanged.
Status read_responsibility_chain(JsonReader& reader, ResponsibilityChain& out) {
    return read_record<RecordErrors::after_value>(reader, kResponsibilityChainLayout, out);
}

}  // namespace vyr

#pragma once
// Readers of the records nested inside ModelInfluenceRecord and Decision
// events, straight from the text.

#include <vector>

#include "auth_events/decision_records.hpp"
#include "auth_events/json_reader.hpp"

namespace vyr {

// Each reads one value whole: errors other than syntax errors carry no
// position; the enclosing array's reader places them.
Status read_feature_attributions(JsonReader& reader, std::vector<FeatureAttribution>& out);
Status read_counterfactual_probes(JsonReader& reader, std::vector<CounterfactualProbe>& out);
// Called for any value but null (the event reader turns null into no chain).
Status read_responsibility_chain(JsonReader& reader, ResponsibilityChain& out);

}  // namespace vyr

#pragma once
// The snapshot order of every list the replay hands to the snapshot. Each
// sort is stable and ascending; texts compare by their unsigned bytes.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "brevane/astate.hpp"

namespace vyr {

void order_principals_with_authority(std::vector<PrincipalAuthority>& list);  // principal_id, authority_id
void order_active_grants(std::vector<ActiveGrant>& list);                     // authority_id
void order_active_revocations(std::vector<ActiveRevocation>& list);           // authority_id
void order_active_policies(TextList& list);                                   // the text
void order_policy_versions(std::vector<PolicyVersion>& list);                 // policy_id, version
void order_model_versions(std::vector<ModelVersion>& list);                   // model_id, version
void order_decisions(std::vector<DecisionRecord>& list);                      // at_ms, decision_id
void order_active_suspensions(std::vector<ActiveSuspension>& list);           // authority_id
void order_expired_authorities(std::vector<ExpiredAuthority>& list);          // authority_id
// decision_id, responsibility_type, principal
void order_responsibility_index(std::vector<ResponsibilityEntry>& list);
void order_loss_events(std::vector<LossEventRecord>& list);    // at_ms, loss_id
void order_claim_events(std::vector<ClaimEventRecord>& list);  // at_ms, claim_id
// loss_event_id, layer, reference, principal (absent as the empty text)
void order_loss_lineage_index(std::vector<LossLineageEntry>& list);
void order_consequences(std::vector<ConsequenceRecord>& list);   // at_ms, consequence_id
void order_acquisitions(std::vector<AcquisitionRecord>& list);   // at_ms, acquisition_id
void order_model_influences(std::vector<ModelInfluence>& list);  // at_ms, influence_id

// Sorts stably; a list already in order is only checked, which is the common case.
template <class List, class Before>
void sort_stably(List& list, Before before) {
    if (!std::is_sorted(list.begin(), list.end(), before)) std::stable_sort(list.begin(), list.end(), before);
}

// Sorts records, handed over by address, stably by one of their texts. The
// two indexes are built in the order of their leading key this way, so that
// ordering them only moves entries within a group, not across the whole list.
template <class Record>
void order_by_text(std::vector<const Record*>& records, std::string Record::*text) {
    sort_stably(records, [text](const Record* a, const Record* b) {
        return std::string_view(a->*text) < std::string_view(b->*text);
    });
}

}  // namespace vyr

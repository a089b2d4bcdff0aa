#pragma once
// The loss-lineage index, held in a compact form from which its entries are
// produced in their snapshot order when it is written. Losses that share a
// loss_id each give every claim of that id and every one of their linked
// decisions' entries, so the index can grow with the square of the input;
// the form holds each loss, claim and run of namings of one decision once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"

namespace vyr {

// One entry of the index; its texts are those of the events, the decisions
// and the lineage.
struct LossLineageEntryView {
    std::string_view loss_event_id;
    std::string_view layer;
    std::string_view reference;
    std::optional<std::string_view> principal;
};

struct LossLineage {
    // A decision that a loss names: the first of its decision_id in snapshot
    // order, with the references that its entries give.
    struct LinkedDecision {
        const Decision* decision = nullptr;
        std::string model_reference;                     // "id:version"
        std::string policy_reference;                    // "id:version"
        std::optional<std::string> authority_reference;  // "granted_by → granted_to" of the actor's grant
    };
    // Consecutive namings of one linked decision by the losses of a group.
    struct Naming {
        std::size_t decision = 0;  // into `decisions`
        std::uint64_t times = 0;
    };
    // The losses that share one loss_id; each range is [begin, end) of its list.
    struct Group {
        std::size_t losses_begin = 0, losses_end = 0;
        std::size_t claims_begin = 0, claims_end = 0;
        std::size_t namings_begin = 0, namings_end = 0;
    };

    std::vector<LinkedDecision> decisions;
    std::vector<const LossEvent*> losses;   // by loss_id; those that share one in snapshot order
    std::vector<const ClaimEvent*> claims;  // the claims of each group, by claim_id and insured
    std::vector<Naming> namings;
    std::vector<Group> groups;  // by ascending loss_id
};

// The lists in their snapshot order, but `decisions` by ascending decision_id
// (those that share one in snapshot order) and `grants` in authority_id
// order; the lineage refers to their events, which must outlive it.
LossLineage build_loss_lineage_index(const std::vector<const LossEvent*>& loss_events,
                                     const std::vector<const ClaimEvent*>& claim_events,
                                     const std::vector<const Decision*>& decisions_by_id,
                                     const std::vector<const Grant*>& grants);

// Hands `entry` the entries of the index in their snapshot order, `times`
// equal entries at a time.
void visit_loss_lineage(const LossLineage& lineage,
                        const std::function<void(const LossLineageEntryView& entry, std::uint64_t times)>& entry);

}  // namespace vyr

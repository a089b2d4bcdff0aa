#include "brevane/orderings.hpp"

#include <string>
#include <string_view>
#include <tuple>

namespace vyr {
namespace {

// Events of one kind, by time and then by an identifier. They come from the
// replay sequence in time order, so this mostly checks the ties.
template <class Event>
void order_by_time_then(std::vector<const Event*>& list, std::string Event::*id) {
    sort_stably(list, [id](const Event* a, const Event* b) {
        return std::tuple(a->at_ms, std::string_view(a->*id)) < std::tuple(b->at_ms, std::string_view(b->*id));
    });
}

// Events of one kind, by an identifier and then by a version as a number.
template <class Event>
void order_by_id_then_version(std::vector<const Event*>& list, std::string Event::*id, std::uint32_t Event::*version) {
    sort_stably(list, [id, version](const Event* a, const Event* b) {
        return std::tuple(std::string_view(a->*id), a->*version) < std::tuple(std::string_view(b->*id), b->*version);
    });
}

}  // namespace

// The grants come in authority_id order, which ties keep.
void order_principals_with_authority(std::vector<const Grant*>& list) {
    order_by_text(list, [](const Grant* grant) -> const std::string& { return grant->granted_to; });
}

void order_policy_versions(std::vector<const PolicyAmend*>& list) {
    order_by_id_then_version(list, &PolicyAmend::policy_id, &PolicyAmend::new_version);
}

void order_model_versions(std::vector<const ModelRegister*>& list) {
    order_by_id_then_version(list, &ModelRegister::model_id, &ModelRegister::version);
}

void order_decisions(std::vector<const Decision*>& list) { order_by_time_then(list, &Decision::decision_id); }

void order_loss_events(std::vector<const LossEvent*>& list) { order_by_time_then(list, &LossEvent::loss_id); }

void order_claim_events(std::vector<const ClaimEvent*>& list) { order_by_time_then(list, &ClaimEvent::claim_id); }

void order_consequences(std::vector<const Consequence*>& list) {
    order_by_time_then(list, &Consequence::consequence_id);
}

void order_acquisitions(std::vector<const EnterpriseAcquisition*>& list) {
    order_by_time_then(list, &EnterpriseAcquisition::acquisition_id);
}

void order_model_influences(std::vector<const ModelInfluenceRecord*>& list) {
    order_by_time_then(list, &ModelInfluenceRecord::influence_id);
}

}  // namespace vyr

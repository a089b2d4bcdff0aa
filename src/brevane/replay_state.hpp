#pragma once
// The fold's state: private to one call of the replay.

#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"

namespace vyr {

// The events at or before T, ascending by at_ms, ties in events-file order.
// Refers to the caller's events; never copies them.
using ReplaySequence = std::vector<const AuthEvent*>;

// The state refers to the events of the replay sequence, which outlive it:
// each record of its lists is the event it would copy, and each map's key
// is a text of the event that it comes from. Maps and sets are ordered by the
// bytes of their keys; `grants`, a map from authority_id as well, is held as
// its values in that order.
struct AuthorityState {
    std::vector<const Grant*> grants;     // the first grant of each authority_id, ascending
    std::vector<const Grant*> conflicts;  // every later grant of an id, in fold order
    std::map<std::string_view, std::uint64_t> revocations;
    std::set<std::string_view> registered_policies;
    std::set<std::string_view> deprecated_policies;
    std::map<std::string_view, std::string_view> open_challenges;  // challenge_id to authority_id
    std::vector<const PolicyAmend*> policy_versions;
    std::vector<const ModelRegister*> model_versions;
    std::vector<const Decision*> decisions;
    std::vector<const LossEvent*> loss_events;
    std::vector<const ClaimEvent*> claim_events;
    std::vector<const Consequence*> consequences;
    std::vector<const EnterpriseAcquisition*> acquisitions;
    std::vector<const ModelInfluenceRecord*> model_influences;
    std::map<std::string_view, const AuthoritySuspend*> suspensions;
    std::map<std::string_view, const AuthorityExpire*> expiries;
    const EnterpriseDissolution* dissolution = nullptr;  // the last one of the sequence
    bool incomplete = false;
};

}  // namespace vyr

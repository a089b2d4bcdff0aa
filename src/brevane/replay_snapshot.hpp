#pragma once
// The snapshot as the replay writes it into its digests' texts: every list
// in its snapshot order, each record held as the event it is made from, and
// the two indexes in forms from which their entries are made in order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"
#include "brevane/astate.hpp"
#include "brevane/loss_lineage.hpp"
#include "brevane/responsibility_index.hpp"

namespace vyr {

// An entry of the revocations map.
struct Revocation {
    std::string_view authority_id;
    std::uint64_t revoked_at_ms = 0;
};

// Lives within one replay: it refers to the events, whose records it never
// copies, since a record holds the event's own lists (scopes, triggering
// ids, attributions), and the lineage can grow with the square of the input.
struct ReplaySnapshot {
    std::string state_id;  // empty until the digests
    std::uint64_t timestamp_t_ms = 0;
    std::uint64_t computed_at_ms = 0;
    std::string tenant_id;
    std::vector<const Grant*> principals_with_authority;
    std::vector<const Grant*> active_grants;
    std::vector<Revocation> active_revocations;
    std::vector<std::string_view> active_policies;
    std::vector<const PolicyAmend*> active_policy_versions;
    std::vector<const ModelRegister*> active_model_versions;
    std::vector<const Decision*> decisions_up_to;
    // The same decisions by ascending decision_id, those that share one in the
    // order above: the responsibility index's order, and where the lineage and
    // the checks look decision ids up.
    std::vector<const Decision*> decisions_by_id;
    std::vector<const AuthoritySuspend*> active_suspensions;
    std::vector<const AuthorityExpire*> expired_authorities;
    ResponsibilityIndex responsibility_index;
    std::vector<const LossEvent*> loss_events;
    std::vector<const ClaimEvent*> claim_events;
    LossLineage loss_lineage_index;
    std::vector<const Consequence*> consequences;
    std::vector<const EnterpriseAcquisition*> acquisitions;
    std::vector<const ModelInfluenceRecord*> model_influences;
    const EnterpriseDissolution* dissolution = nullptr;
    SignatureEnvelope signature_envelope;
};

}  // namespace vyr

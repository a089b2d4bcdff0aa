#pragma once
// The plain test of whether a decision was made under a standing grant,
// straight from the rules, which the replay's faster one must agree with.

#include <algorithm>
#include <cstdint>
#include <variant>

#include "auth_events/event.hpp"
#include "brevane/replay_state.hpp"

namespace vyr {

// Every Grant event of the sequence, and for each one the whole sequence
// again. `Decision_` is a Decision or a DecisionRecord.
template <class Decision_>
bool walked_cover(const Decision_& d, const ReplaySequence& sequence) {
    for (const AuthEvent* event : sequence) {
        const auto* g = std::get_if<Grant>(event);
        if (g == nullptr || g->granted_to != d.actor_principal) continue;
        if (std::find(g->scope.begin(), g->scope.end(), d.capability) == g->scope.end()) continue;
        if (g->at_ms > d.at_ms || d.at_ms >= g->effective_expiry_at_ms) continue;
        bool standing = true;
        bool rejected = false;
        for (const AuthEvent* f : sequence) {
            const std::uint64_t at_ms = event_at_ms(*f);
            if (at_ms <= g->at_ms || at_ms > d.at_ms) continue;
            if (const auto* e = std::get_if<Revoke>(f); e && e->authority_id == g->authority_id) rejected = true;
            if (const auto* e = std::get_if<AuthorityExpire>(f); e && e->authority_id == g->authority_id) {
                rejected = true;
            }
            if (rejected) break;
            if (const auto* e = std::get_if<AuthoritySuspend>(f); e && e->authority_id == g->authority_id) {
                standing = false;
            }
            if (const auto* e = std::get_if<AuthorityReinstate>(f); e && e->authority_id == g->authority_id) {
                standing = true;
            }
        }
        if (!rejected && standing) return true;
    }
    return false;
}

}  // namespace vyr
